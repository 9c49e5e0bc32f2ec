#include "shell/app_state.h"

namespace vellumkit {

AppState& App() {
  static AppState state;
  return state;
}

void EnterOperation(const char* name) { App().LastOperation = name; }

}  // namespace vellumkit
