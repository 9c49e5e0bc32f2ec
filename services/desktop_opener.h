#pragma once

#include <QString>

namespace vellumkit {

struct AppState;

// Hands `text` to the desktop's opener as one address, when the opener's rule
// (services/opener_rule.h) lets it through: a web or mail address, a file or folder by its
// full path. Anything else opens nothing, and the status bar says why, with a beep; an empty
// text just opens nothing.
void OpenOnDesktop(const AppState& app, const QString& text);

}  // namespace vellumkit
