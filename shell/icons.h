#pragma once

#include <QIcon>
#include <QString>

namespace vellumkit {

// An icon resource ("xopen", "xsortup", "logo", ...) drawn at `size` pixels square.
QIcon ResourceIcon(const QString& name, int size);

// The window icon "logo", with images of 48, 32, 24 and 16 pixels.
QIcon LogoIcon();

}  // namespace vellumkit
