#include "shell/window_arithmetic.h"

namespace vellumkit {

int HalfRoundedToEven(int n) {
  const int down = n >= 0 ? n / 2 : -((-n + 1) / 2);  // floor(n / 2)
  if (n % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

Point CenterOver(const Rect& window, int w, int h) {
  return {window.left + HalfRoundedToEven(window.width - w),
          window.top + HalfRoundedToEven(window.height - h)};
}

}  // namespace vellumkit
