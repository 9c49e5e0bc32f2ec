#include "shell/app_state.h"

namespace vellumkit {

AppState& App() {
  static AppState state;
  return state;
}

}  // namespace vellumkit
