#pragma once

#include "base/window_arithmetic.h"

namespace vellumkit {

struct AppSettings;

// The frame's widths that the move rule adds to a dragged window's corner: the thin border
// and the caption's height.
struct FrameMetrics {
  int border_width;
  int border_height;
  int caption_height;
};

// Where the view windows of one run go. Positions are window corners relative to the top-left
// corner of the main window's client area; the application feeds in what happens to its view
// windows and places each new one where Opened says.
class ViewPlacement {
 public:
  // A view window is about to open: its corner. With AutoPosition 1 the first of the open
  // windows goes to the first position and each further one 40 right and 10 lower than the
  // last; with AutoPosition 0 it goes to the next position as it stands.
  Point Opened(const AppSettings& settings);
  // The user moved a view window to `corner`: the next one cascades from there, frame included.
  void Moved(Point corner, const FrameMetrics& frame);
  // A view window closed by itself (close box, Esc, "Close Window", or during ClosedAll).
  void Closed();
  // Every view window was closed at once.
  void ClosedAll(const AppSettings& settings);

  Point NextViewPosition() const { return m_next; }
  int OpenWindows() const { return m_open; }

 private:
  Point m_next{0, 0};
  int m_open = 0;
};

// The settings FirstDX and FirstDY, where the first view window of a cascade goes.
Point FirstViewPosition(const AppSettings& settings);
// Makes `corner` the first position; it is saved with the other settings at the end.
void UseAsFirstPosition(AppSettings& settings, Point corner);

// The top-left corner, in screen coordinates, that moves `window` (its frame on the screen)
// inside a virtual desktop of `desktop` pixels with a 40-pixel margin. Left and top win over
// right and bottom for a window too large to fit.
Point KeepWindowOnScreen(const Rect& window, Size desktop);

// The text box of a view window: at (10, 10), the client area less 20 in each direction.
Rect ViewTextBoxGeometry(Size client);

}  // namespace vellumkit
