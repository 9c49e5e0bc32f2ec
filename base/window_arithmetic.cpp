/*
 * Works out positions, sizes and the caption of the main window as plain arithmetic, without
 * calling a window system. Centring uses HalfRoundedToEven on whole numbers, the proportional
 * layout RoundHalfEven on fractions. PlaceOnScreens first asks OnTheScreens whether a saved window
 * can stay, and only then picks a screen by OverlapArea; both work on 64-bit Edges whose right and
 * bottom lie just outside the rectangle.
 */
#include "base/window_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vellumkit {

int HalfRoundedToEven(int n) {
  // Integer division truncates toward zero, so negative numbers need their own form to reach the
  // floor: -3 gives -2.
  const int down = n >= 0 ? n / 2 : -((-n + 1) / 2);  // floor(n / 2)
  if (n % 2 == 0) return down;
  // An odd n lies midway between down and down + 1, and the even one wins: 5 gives 2, 7 gives 4,
  // -1 gives 0.
  return down % 2 == 0 ? down : down + 1;
}

int RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  // lround takes halves away from zero, so an exact half is settled below instead: 2.5 gives 2,
  // 3.5 gives 4.
  if (rest != 0.5) return static_cast<int>(std::lround(x));
  return static_cast<int>(std::fmod(down, 2.0) == 0.0 ? down : down + 1);
}

Point CenterOver(const Rect& window, int w, int h) {
  return {window.left + HalfRoundedToEven(window.width - w),
          window.top + HalfRoundedToEven(window.height - h)};
}

ControlLayout LayoutControls(int w, int h, int equal_size, int wide_controls) {
  // With w = 840 the tree and the list are 200 wide, the list runs from 220 to 420 and the editor
  // from 430 to 830, which leaves 10 pixels at the right.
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
  // The same 10-pixel gaps hold here: the wide list ends at 245 + 225 = 470, the editor starts at
  // 480 and ends at w - 10. These numbers depend on each other and have to change together.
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
  // Only '/' separates folders; a path without one is shown whole.
  const auto slash = current_file_path.find_last_of('/');
  const std::string_view file_name =
      slash == std::string_view::npos ? current_file_path : current_file_path.substr(slash + 1);
  return plain + std::string(9, ' ') + std::string(file_name);
}

namespace {

// A rectangle by its edges, in 64 bits: a saved edge near the largest int would overflow when a
// size is added.
struct Edges {
  std::int64_t left, top, right, bottom;
};

Edges EdgesOf(const Rect& r) {
  return {r.left, r.top, std::int64_t{r.left} + r.width, std::int64_t{r.top} + r.height};
}

std::int64_t OverlapArea(const Edges& a, const Edges& b) {
  const std::int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const std::int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // Both sides are tested before multiplying, since two negative ones would give a positive area.
  // Rectangles that merely touch count as 0.
  return width > 0 && height > 0 ? width * height : 0;
}

// Every part of `window` lies on one screen or another (a window may span two that touch).
bool OnTheScreens(const Edges& window, const std::vector<Rect>& screens) {
  if (window.right <= window.left || window.bottom <= window.top) return false;
  // The screens' edges cut the window into cells, each of which is on a screen or off all.
  std::vector<std::int64_t> xs = {window.left, window.right};
  std::vector<std::int64_t> ys = {window.top, window.bottom};
  for (const Rect& screen : screens) {
    const Edges s = EdgesOf(screen);
    for (const std::int64_t x : {s.left, s.right}) {
      if (x > window.left && x < window.right) xs.push_back(x);
    }
    for (const std::int64_t y : {s.top, s.bottom}) {
      if (y > window.top && y < window.bottom) ys.push_back(y);
    }
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      // Touching screens give the same edge twice: a window from 50 to 150 over screens that meet
      // at 100 yields 50, 100, 100, 150, and the empty strip is skipped.
      if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
      const bool on_one = std::any_of(screens.begin(), screens.end(), [&](const Rect& screen) {
        const Edges s = EdgesOf(screen);
        // The top-left corner speaks for the whole cell, as no screen edge runs through its
        // inside.
        return s.left <= xs[i] && xs[i] < s.right && s.top <= ys[j] && ys[j] < s.bottom;
      });
      if (!on_one) return false;
    }
  }
  return true;
}

}  // namespace

Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& screens) {
  if (screens.empty()) return saved;
  const Edges window = EdgesOf(saved);
  if (OnTheScreens(window, screens)) return saved;
  // The screen that holds the largest part of the window takes it whole, centred on it; a
  // window that is on no screen at all goes to the primary one.
  const Rect* target = &screens.front();
  std::int64_t largest = 0;
  for (const Rect& screen : screens) {
    const std::int64_t area = OverlapArea(window, EdgesOf(screen));
    // Strictly greater, so of screens with equal parts the earlier one stays the target.
    if (area > largest) {
      largest = area;
      target = &screen;
    }
  }
  // The inner max keeps the upper bound from falling below 1, as std::clamp requires.
  const int width = std::clamp(saved.width, 1, std::max(target->width, 1));
  const int height = std::clamp(saved.height, 1, std::max(target->height, 1));
  // A 400 x 300 window saved at 1800, 100 with a single 1920 x 1080 screen at the origin opens at
  // 760, 390.
  return {target->left + HalfRoundedToEven(target->width - width),
          target->top + HalfRoundedToEven(target->height - height), width, height};
}

BackgroundClick ClickOnBackground(unsigned x, unsigned y) {
  // A negative x converted to unsigned becomes huge and ends here too.
  if (x >= 71) return BackgroundClick::kNothing;
  return y < 160 ? BackgroundClick::kCollapseAll : BackgroundClick::kExpandAll;
}

}  // namespace vellumkit
