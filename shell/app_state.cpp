/*
 * Holds the one program state, which is built on the first call of App().
 */
#include "shell/app_state.h"

#include "shell/screen.h"

namespace vellumkit {

AppState& App() {
  static AppState state;
  return state;
}

void SetStatusText(const QString& text) {
  if (App().screen) App().screen->ShowStatus(text);
}

}  // namespace vellumkit
