/*
 * Works out control positions, the window title and the meaning of a background click from plain
 * numbers and strings, with no state kept between calls. The two rounding helpers serve the
 * geometry: halves go to the even neighbour, and the proportional layout rounds each fractional
 * result separately.
 */
#include "shell/window_arithmetic.h"

#include <cmath>

namespace vellumkit {

int HalfRoundedToEven(int n) {
  // Integer division truncates toward zero, so a negative n needs its own floor: -3 gives -((3 +
  // 1) / 2) = -2.
  const int down = n >= 0 ? n / 2 : -((-n + 1) / 2);  // floor(n / 2)
  if (n % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

int RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  // Only an exact half needs the even rule: std::lround would take 2.5 to 3, where this gives 2.
  if (rest != 0.5) return static_cast<int>(std::lround(x));
  return static_cast<int>(std::fmod(down, 2.0) == 0.0 ? down : down + 1);
}

Point CenterOver(const Rect& window, int w, int h) {
  return {window.left + HalfRoundedToEven(window.width - w),
          window.top + HalfRoundedToEven(window.height - h)};
}

ControlLayout LayoutControls(int w, int h, int equal_size, int wide_controls) {
  if (equal_size != 0) {
    // With w = 1000 the quarter is 240: the list spans 260 to 500, and the editor 510 to 990.
    const int quarter = RoundHalfEven((w - 40) / 4.0);
    return {
        .search_button = {RoundHalfEven(w / 2.0 - 53), 60},
        .search_box = {RoundHalfEven((w - 40) / 2.0 - 140), 120},
        .editor = {RoundHalfEven(w / 2.0 + 10), 60, RoundHalfEven(w / 2.0 - 20), h - 90},
        .tree = {quarter, h - 120},
        .list = {RoundHalfEven((w - 40) / 4.0 + 20), 90, quarter, h - 120},
        .name_column_width = RoundHalfEven((w - 40) / 4.0 - 5),
    };
  }
  const bool wide = wide_controls != 0;
  const int column = wide ? 225 : 150;
  // The editor's left edge and width must add up to w - 10, so change them together: 480 + (w -
  // 490) or 330 + (w - 340).
  return {
      .search_button = {270, 60},
      .search_box = {160, 120},
      .editor = {wide ? 480 : 330, 60, w - (wide ? 490 : 340), h - 90},
      .tree = {column, h - 120},
      .list = {wide ? 245 : 170, 90, column, h - 120},
      .name_column_width = wide ? 220 : 145,
  };
}

std::optional<std::string> WindowTitle(int file_in_title, std::string_view program_version,
                                       std::string_view current_file_path) {
  const std::string plain = "Vellumkit " + std::string(program_version);
  if (file_in_title == 0) return plain;
  // Any setting but 0 or 1 yields no title at all, which differs from an empty one.
  if (file_in_title != 1) return std::nullopt;
  const auto slash = current_file_path.find_last_of('/');
  const std::string_view file_name =
      slash == std::string_view::npos ? current_file_path : current_file_path.substr(slash + 1);
  return plain + std::string(9, ' ') + std::string(file_name);
}

BackgroundClick ClickOnBackground(unsigned x, unsigned y) {
  // The coordinates are unsigned, so a negative x converted by a caller becomes huge and does
  // nothing.
  if (x >= 71) return BackgroundClick::kNothing;
  return y < 160 ? BackgroundClick::kCollapseAll : BackgroundClick::kExpandAll;
}

}  // namespace vellumkit
