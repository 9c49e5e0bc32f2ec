/*
 * Pins down the integer geometry behind the main window: rounding, centring, control layout, title
 * text, background clicks and placement on screens. Halves going to the even neighbour is the rule
 * the other results lean on, so the rounding cases come first and odd sizes turn up again in the
 * centring, layout and placement cases. The functions are called with plain numbers and return
 * values, so no window or display is needed.
 */
#include "base/window_arithmetic.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

TEST(WindowArithmetic, RoundsHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(440.5), 440);
  EXPECT_EQ(RoundHalfEven(441.5), 442);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(2.4), 2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
  // Takes the whole number before it is halved: 5 gives 2.5 and so 2, 7 gives 3.5 and so 4, and -3
  // gives -1.5 and so -2.
  EXPECT_EQ(HalfRoundedToEven(5), 2);
  EXPECT_EQ(HalfRoundedToEven(7), 4);
  EXPECT_EQ(HalfRoundedToEven(-1), 0);
  EXPECT_EQ(HalfRoundedToEven(-3), -2);
}

TEST(WindowArithmetic, BoxesAreCentredOverTheWindow) {
  const Rect window{300, 300, 860, 400};
  EXPECT_EQ(CenterOver(window, 370, 170), (Point{545, 415}));
  EXPECT_EQ(CenterOver(window, 300, 90), (Point{580, 455}));
  // Odd differences leave halves on both axes: (861 - 370) / 2 is 245.5 and (401 - 170) / 2 is
  // 115.5. Truncating them would give -255 and 125 instead.
  EXPECT_EQ(CenterOver({-500, 10, 861, 401}, 370, 170), (Point{-254, 126}));
}

TEST(WindowArithmetic, ThreeLayoutRules) {
  // The editor takes what is left of the window: 860 - 330 - 10 = 520 wide and 400 - 60 - 30 = 310
  // high. The next rule moves its left edge to 480, which leaves 370.
  EXPECT_EQ(LayoutControls(860, 400, 0, 0),
            (ControlLayout{
                {270, 60}, {160, 120}, {330, 60, 520, 310}, {150, 280}, {170, 90, 150, 280}, 145}));
  EXPECT_EQ(LayoutControls(860, 400, 0, 1),
            (ControlLayout{
                {270, 60}, {160, 120}, {480, 60, 370, 310}, {225, 280}, {245, 90, 225, 280}, 220}));
  const ControlLayout equal{{377, 60},  {270, 120},          {440, 60, 410, 310},
                            {205, 280}, {225, 90, 205, 280}, 200};
  EXPECT_EQ(LayoutControls(860, 400, 1, 0), equal);
  EXPECT_EQ(LayoutControls(860, 400, 1, 1), equal);            // EqualSize comes first
  EXPECT_EQ(LayoutControls(861, 400, 1, 0).editor.left, 440);  // R(440.5)
  // Too small a window gives negative sizes, handed on as computed.
  EXPECT_EQ(LayoutControls(100, 50, 0, 0).editor, (Rect{330, 60, -240, -40}));
}

TEST(WindowArithmetic, TitleFollowsTheFileNameOption) {
  EXPECT_EQ(WindowTitle(1, "1.2", "/home/me/family.txt"), "Vellumkit 1.2         family.txt");
  // With no file open the gap after the version stays, so the title ends in blanks.
  EXPECT_EQ(WindowTitle(1, "1.2", ""), "Vellumkit 1.2         ");
  EXPECT_EQ(WindowTitle(0, "1.2", "/home/me/family.txt"), "Vellumkit 1.2");
  // An option value other than 0 or 1 yields no title at all, which differs from an empty one.
  EXPECT_EQ(WindowTitle(2, "1.2", "/home/me/family.txt"), std::nullopt);
}

TEST(WindowArithmetic, BackgroundClicksLeftOfTheTreeCollapseOrExpand) {
  // The edges are inclusive: x = 70 still counts and 71 does not, while y = 159 collapses and 160
  // expands.
  EXPECT_EQ(ClickOnBackground(20, 70), BackgroundClick::kCollapseAll);
  EXPECT_EQ(ClickOnBackground(70, 159), BackgroundClick::kCollapseAll);
  EXPECT_EQ(ClickOnBackground(20, 160), BackgroundClick::kExpandAll);
  EXPECT_EQ(ClickOnBackground(71, 70), BackgroundClick::kNothing);
}

TEST(WindowArithmetic, PlacementPartlyOffTheScreensIsBroughtOntoThem) {
  // The second screen starts above the primary one and ends at y = 824, so the area below it
  // belongs to no screen. The window at {1500, 700} has 420 x 380 pixels on the primary screen and
  // 440 x 124 on the second, so the primary one wins. At 2147483647 a 32-bit sum of left and width
  // would overflow.
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
  const struct {
    const char* label;
    Rect saved;
    Rect placed;
  } cases[] = {
      {"on the primary screen", {300, 300, 860, 400}, {300, 300, 860, 400}},
      {"on the second screen", {2000, -150, 860, 400}, {2000, -150, 860, 400}},
      {"across both screens", {1500, 100, 860, 400}, {1500, 100, 860, 400}},
      // Partly off: centred on the screen that holds most of it.
      {"mostly off, a corner on", {-800, 1060, 860, 400}, {530, 340, 860, 400}},
      {"below the bottom edge", {300, 1075, 860, 400}, {530, 340, 860, 400}},
      {"above, the title bar hidden", {300, -30, 860, 400}, {530, 340, 860, 400}},
      {"across both, off the bottom", {1500, 700, 860, 400}, {530, 340, 860, 400}},
      {"only 30 pixels on the primary", {1890, 1000, 860, 400}, {530, 340, 860, 400}},
      {"off the second screen's top", {2500, -300, 860, 400}, {2130, 112, 860, 400}},
      {"wider than its screen", {-100, 200, 2400, 500}, {0, 290, 1920, 500}},
      // On no screen at all: centred on the primary one.
      {"far right", {2147483647, 300, 860, 400}, {530, 340, 860, 400}},
      {"far left and up", {-2147483647 - 1, -2147483647 - 1, 860, 400}, {530, 340, 860, 400}},
      {"in the gap beside the second screen", {3200, 900, 860, 400}, {530, 340, 860, 400}},
      {"larger than the screen, far off", {5000, 5000, 4000, 3000}, {0, 0, 1920, 1080}},
      {"no size", {300, 300, 0, 0}, {960, 540, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreens(c.saved, screens), c.placed) << c.label;
  // Without screens there is nothing to centre on, so the saved placement comes back unchanged.
  EXPECT_EQ(PlaceOnScreens({9999, 9999, 10, 10}, {}), (Rect{9999, 9999, 10, 10}));
  // The saved window of the standard size on a screen of 1280 x 900 at a scale of 1.5.
  EXPECT_EQ(PlaceOnScreens({300, 300, 860, 400}, {{0, 0, 853, 600}}), (Rect{0, 100, 853, 400}));
}

}  // namespace
}  // namespace vellumkit
