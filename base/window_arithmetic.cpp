#include "base/window_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vellumkit {

int HalfRoundedToEven(int n) {
  const int down = n >= 0 ? n / 2 : -((-n + 1) / 2);  // floor(n / 2)
  if (n % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

int RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  if (rest != 0.5) return static_cast<int>(std::lround(x));
  return static_cast<int>(std::fmod(down, 2.0) == 0.0 ? down : down + 1);
}

Point CenterOver(const Rect& window, int w, int h) {
  return {window.left + HalfRoundedToEven(window.width - w),
          window.top + HalfRoundedToEven(window.height - h)};
}

ControlLayout LayoutControls(int w, int h, int equal_size, int wide_controls) {
  if (equal_size != 0) {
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
  if (file_in_title != 1) return std::nullopt;
  const auto slash = current_file_path.find_last_of('/');
  const std::string_view file_name =
      slash == std::string_view::npos ? current_file_path : current_file_path.substr(slash + 1);
  return plain + std::string(9, ' ') + std::string(file_name);
}

namespace {

// The title bar is the frame's top strip; a piece of this size is enough to drag it.
constexpr std::int64_t kTitleBarHeight = 24;
constexpr std::int64_t kGrabWidth = 40;
constexpr std::int64_t kGrabHeight = 8;

// In 64 bits: a saved edge near the largest int would overflow when a size is added.
bool TitleBarReachable(const Rect& window, const Rect& screen) {
  const std::int64_t left = std::max<std::int64_t>(window.left, screen.left);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{window.left} + window.width,
                                                    std::int64_t{screen.left} + screen.width);
  const std::int64_t top = std::max<std::int64_t>(window.top, screen.top);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{window.top} + kTitleBarHeight,
                                                     std::int64_t{screen.top} + screen.height);
  return right - left >= kGrabWidth && bottom - top >= kGrabHeight;
}

}  // namespace

Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& screens) {
  if (screens.empty()) return saved;
  for (const Rect& screen : screens) {
    if (TitleBarReachable(saved, screen)) return saved;
  }
  const Rect& primary = screens.front();
  const int width = std::clamp(saved.width, 1, std::max(primary.width, 1));
  const int height = std::clamp(saved.height, 1, std::max(primary.height, 1));
  return {primary.left + HalfRoundedToEven(primary.width - width),
          primary.top + HalfRoundedToEven(primary.height - height), width, height};
}

BackgroundClick ClickOnBackground(unsigned x, unsigned y) {
  if (x >= 71) return BackgroundClick::kNothing;
  return y < 160 ? BackgroundClick::kCollapseAll : BackgroundClick::kExpandAll;
}

}  // namespace vellumkit
