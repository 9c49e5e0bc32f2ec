/*
 * Keeps a running corner and a count of open windows. Opened steps the corner, Moved replaces it,
 * and Closed or ClosedAll lowers the count. At zero, AutoPosition 1 restarts the cascade from the
 * settings.
 */
#include "windows/view_placement.h"

#include <algorithm>

#include "base/app_settings.h"

namespace vellumkit {

namespace {

constexpr int kCascadeRight = 40;
constexpr int kCascadeDown = 10;
constexpr int kScreenMargin = 40;
constexpr int kTextBoxInset = 10;

}  // namespace

Point ViewPlacement::Opened(const AppSettings& settings) {
  if (settings.AutoPosition == 1) {
    if (m_open == 0) {
      m_next = FirstViewPosition(settings);
    } else {
      m_next.x += kCascadeRight;
      m_next.y += kCascadeDown;
    }
  }
  ++m_open;
  return m_next;
}

void ViewPlacement::Moved(Point corner, const FrameMetrics& frame) {
  // A frame corner (200, 100) with borders of 4 and a caption of 20 gives (204, 124).
  m_next = {corner.x + frame.border_width, corner.y + frame.border_height + frame.caption_height};
}

// Held at zero, since a negative count would miss Opened's test for the first window.
void ViewPlacement::Closed() { m_open = std::max(0, m_open - 1); }

void ViewPlacement::ClosedAll(const AppSettings& settings) {
  const Point first = FirstViewPosition(settings);
  // One step back: first position (100, 50) leaves (60, 40).
  m_next = {first.x - kCascadeRight, first.y - kCascadeDown};
  m_open = 0;
}

Point FirstViewPosition(const AppSettings& settings) {
  return {settings.FirstDX, settings.FirstDY};
}

void UseAsFirstPosition(AppSettings& settings, Point corner) {
  settings.FirstDX = corner.x;
  settings.FirstDY = corner.y;
}

Point KeepWindowOnScreen(const Rect& window, Size desktop) {
  Point corner{window.left, window.top};
  if (window.left + window.width > desktop.width - kScreenMargin) {
    corner.x = desktop.width - kScreenMargin - window.width;
  }
  if (window.top + window.height > desktop.height - kScreenMargin) {
    corner.y = desktop.height - kScreenMargin - window.height;
  }
  // These come last so that left and top win: 2000 wide on 1920 gives -120, then 40.
  corner.x = std::max(corner.x, kScreenMargin);
  corner.y = std::max(corner.y, kScreenMargin);
  return corner;
}

Rect ViewTextBoxGeometry(Size client) {
  return {kTextBoxInset, kTextBoxInset, std::max(0, client.width - 2 * kTextBoxInset),
          std::max(0, client.height - 2 * kTextBoxInset)};
}

}  // namespace vellumkit
