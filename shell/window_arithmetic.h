#pragma once

namespace vellumkit {

struct Point {
  int x;
  int y;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left;
  int top;
  int width;
  int height;
};

// n / 2 rounded to the nearest whole number, halves to the even number.
int HalfRoundedToEven(int n);

// The top-left corner that centres a box of w x h pixels over `window`.
Point CenterOver(const Rect& window, int w, int h);

}  // namespace vellumkit
