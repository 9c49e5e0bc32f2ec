#include "windows/view_placement.h"

#include <gtest/gtest.h>

#include "base/app_settings.h"

namespace vellumkit {
namespace {

constexpr Size kDesktop{1920, 1080};
constexpr FrameMetrics kFrame{1, 1, 23};

// A view window's frame on the screen, 302 x 285, below a main window whose client area
// starts at (304, 330): the corner from the placement is relative to that client area.
Rect OnScreen(Point corner) { return {304 + corner.x, 330 + corner.y, 302, 285}; }

// What the application does when a view window opens.
Point OpenOnScreen(ViewPlacement& placement, const AppSettings& settings) {
  return KeepWindowOnScreen(OnScreen(placement.Opened(settings)), kDesktop);
}

TEST(ViewPlacement, FirstWindowGoesToTheFirstPositionPushedDownToTheMargin) {
  const AppSettings settings;
  ViewPlacement placement;
  const Point corner = placement.Opened(settings);
  EXPECT_EQ(corner, (Point{100, -300}));
  EXPECT_EQ(KeepWindowOnScreen(OnScreen(corner), kDesktop), (Point{404, 40}));
}

TEST(ViewPlacement, WindowsCascadeFromTheFirstPositionBeforeTheyAreKeptOnScreen) {
  const AppSettings settings;
  ViewPlacement placement;
  EXPECT_EQ(OpenOnScreen(placement, settings), (Point{404, 40}));
  EXPECT_EQ(OpenOnScreen(placement, settings), (Point{444, 40}));
  EXPECT_EQ(OpenOnScreen(placement, settings), (Point{484, 50}));
  EXPECT_EQ(placement.NextViewPosition(), (Point{180, -280}));
  EXPECT_EQ(placement.OpenWindows(), 3);
}

TEST(ViewPlacement, NextWindowCascadesFromADraggedOneWithItsFrame) {
  const AppSettings settings;
  ViewPlacement placement;
  placement.Opened(settings);
  placement.Opened(settings);
  placement.Moved({500, 200}, kFrame);
  EXPECT_EQ(placement.Opened(settings), (Point{541, 234}));
}

TEST(ViewPlacement, WithoutAutoPositionWindowsOpenWhereTheNextPositionStands) {
  AppSettings settings;
  settings.AutoPosition = 0;
  ViewPlacement placement;
  EXPECT_EQ(placement.Opened(settings), (Point{0, 0}));
  EXPECT_EQ(placement.Opened(settings), (Point{0, 0}));
  placement.Moved({250, 120}, kFrame);
  EXPECT_EQ(placement.Opened(settings), (Point{251, 144}));
  EXPECT_EQ(placement.Opened(settings), (Point{251, 144}));
  placement.ClosedAll(settings);
  EXPECT_EQ(placement.Opened(settings), (Point{60, -310}));
}

TEST(ViewPlacement, CloseAllStartsTheCascadeAgainFromTheFirstPosition) {
  AppSettings settings;
  ViewPlacement placement;
  placement.Opened(settings);
  placement.Opened(settings);
  placement.Moved({700, 400}, kFrame);
  placement.Closed();
  placement.Closed();
  placement.ClosedAll(settings);
  EXPECT_EQ(placement.NextViewPosition(), (Point{60, -310}));
  EXPECT_EQ(placement.OpenWindows(), 0);
  EXPECT_EQ(placement.Opened(settings), (Point{100, -300}));
  EXPECT_EQ(placement.Opened(settings), (Point{140, -290}));

  // A window's corner made the first position counts from then on, for the reset too.
  UseAsFirstPosition(settings, {-20, 15});
  EXPECT_EQ(FirstViewPosition(settings), (Point{-20, 15}));
  placement.ClosedAll(settings);
  EXPECT_EQ(placement.NextViewPosition(), (Point{-60, 5}));
  EXPECT_EQ(placement.Opened(settings), (Point{-20, 15}));
}

TEST(ViewPlacement, AfterClosingEveryWindowOneByOneTheFirstPositionComesBack) {
  const AppSettings settings;
  ViewPlacement placement;
  placement.Opened(settings);
  placement.Opened(settings);
  placement.Closed();  // one of two: the others' cascade goes on
  EXPECT_EQ(placement.Opened(settings), (Point{180, -280}));
  placement.Closed();
  placement.Closed();
  placement.Closed();  // a stray extra close must not leave a debt behind
  EXPECT_EQ(placement.OpenWindows(), 0);
  EXPECT_EQ(placement.Opened(settings), (Point{100, -300}));
  EXPECT_EQ(placement.OpenWindows(), 1);
}

TEST(ViewPlacement, AWindowDraggedPastTheEdgeStaysThereAndOnlyTheNextIsBroughtBack) {
  const AppSettings settings;
  ViewPlacement placement;
  placement.Opened(settings);
  placement.Moved({1800, 100}, kFrame);  // on the screen its right edge is at 2406
  EXPECT_EQ(placement.NextViewPosition(), (Point{1801, 124}));
  EXPECT_EQ(OpenOnScreen(placement, settings), (Point{1920 - 40 - 302, 330 + 134}));
  EXPECT_EQ(placement.NextViewPosition(), (Point{1841, 134}));
}

TEST(KeepWindowOnScreen, KeepsA40PixelMargin) {
  struct Case {
    Rect window;
    Point corner;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100}},    // inside
      {{1580, 840, 300, 200}, {1580, 840}},  // touching the margin on the right and bottom
      {{1700, 100, 300, 200}, {1580, 100}},  // past the right
      {{100, 900, 300, 200}, {100, 840}},    // past the bottom
      {{-50, 10, 300, 200}, {40, 40}},       // above and left of the margin
      {{-3000, -3000, 300, 200}, {40, 40}},  // far off
      {{0, 0, 2000, 1100}, {40, 40}},        // larger than the screen: left and top win
      {{2500, 1500, 1850, 1010}, {40, 40}},  // just too large, and past both edges
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepWindowOnScreen(c.window, kDesktop), c.corner)
        << c.window.left << "," << c.window.top << " " << c.window.width << "x" << c.window.height;
  }
}

TEST(ViewTextBoxGeometry, FollowsTheClientAreaLess20) {
  EXPECT_EQ(ViewTextBoxGeometry({300, 260}), (Rect{10, 10, 280, 240}));
  EXPECT_EQ(ViewTextBoxGeometry({641, 480}), (Rect{10, 10, 621, 460}));
  EXPECT_EQ(ViewTextBoxGeometry({15, 0}), (Rect{10, 10, 0, 0}));
}

}  // namespace
}  // namespace vellumkit
