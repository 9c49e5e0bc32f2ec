#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace vellumkit::testing {

// The folder named by VELLUMKIT_SCREENSHOT_DIR, where the tests leave their pictures.
inline QString ScreenshotFolder() { return qEnvironmentVariable("VELLUMKIT_SCREENSHOT_DIR"); }

// Writes a picture of `widget` as `name`.png into the screenshot folder; a picture that
// cannot be written fails the test.
inline void Screenshot(QWidget* widget, const QString& name) {
  const QString path = ScreenshotFolder() + "/" + name + ".png";
  QVERIFY2(widget->grab().save(path), qPrintable("cannot write " + path));
}

}  // namespace vellumkit::testing

// Skips a test that only takes pictures when no screenshot folder is set.
#define VELLUMKIT_SKIP_WITHOUT_SCREENSHOT_FOLDER()                        \
  do {                                                                    \
    if (::vellumkit::testing::ScreenshotFolder().isEmpty()) {             \
      QSKIP("VELLUMKIT_SCREENSHOT_DIR names no folder for the pictures"); \
    }                                                                     \
  } while (false)
