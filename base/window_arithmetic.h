#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumkit {

struct Point {
  int x;
  int y;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width;
  int height;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left;
  int top;
  int width;
  int height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// n / 2 rounded to the nearest whole number, halves to the even number.
int HalfRoundedToEven(int n);
// x rounded to the nearest whole number, halves to the even number.
int RoundHalfEven(double x);

// The top-left corner that centres a box of w x h pixels over `window`.
Point CenterOver(const Rect& window, int w, int h);

// Where the main window's controls go for a client area of w x h pixels. The label, the
// search-term box's position and the tree's position never change.
struct ControlLayout {
  Point search_button;
  Size search_box;
  Rect editor;
  Size tree;
  Rect list;
  int name_column_width;
  friend bool operator==(const ControlLayout&, const ControlLayout&) = default;
};
ControlLayout LayoutControls(int w, int h, int equal_size, int wide_controls);

// The main window's caption for the "FileName In Title" option; nothing when the option
// holds a value that leaves the caption as it is.
std::optional<std::string> WindowTitle(int file_in_title, std::string_view program_version,
                                       std::string_view current_file_path);

// A saved placement of the main window (its outer frame, in screen pixels) as it opens on
// `screens`, the first of which is the primary one. The placement is kept when the whole window
// lies on the screens; otherwise the window is centred on the screen that holds the largest
// part of it (the primary one when none does), made no larger than that screen.
Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& screens);

// What a click on the main window's own background does.
enum class BackgroundClick { kNothing, kCollapseAll, kExpandAll };
BackgroundClick ClickOnBackground(unsigned x, unsigned y);

}  // namespace vellumkit
