/*
 * Passes status text on to the screen, or drops it when none is set.
 */
#include "base/app_state.h"

#include "base/screen.h"

namespace vellumkit {

void SetStatusText(const AppState& app, const QString& text) {
  if (app.screen) app.screen->ShowStatus(text);
}

}  // namespace vellumkit
