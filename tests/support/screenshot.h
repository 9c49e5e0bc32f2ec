#pragma once

#include <QString>
#include <QWidget>

namespace vellumkit::testing {

// Writes a picture of `widget` as `name`.png when VELLUMKIT_SCREENSHOT_DIR names a folder.
inline void Screenshot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("VELLUMKIT_SCREENSHOT_DIR");
  if (!folder.isEmpty()) widget->grab().save(folder + "/" + name + ".png");
}

}  // namespace vellumkit::testing
