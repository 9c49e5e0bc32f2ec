#pragma once

#include <QString>

namespace vellumkit {

class Desktop;

// Hands `text` to the desktop's opener as one address, when the opener's rule lets it
// through: a web or mail address as it stands, an existing file by its full path. Anything
// else (a relative name, a command line, another scheme) opens nothing.
void OpenOnDesktop(const QString& text, Desktop& desktop);

}  // namespace vellumkit
