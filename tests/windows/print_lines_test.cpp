/*
 * Checks how a note's text is split at CR LF into the lines of a page, two empty ones on top, and
 * how many fit.
 */
#include "windows/print_lines.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

using Lines = std::vector<std::string>;

TEST(FirstPageLines, TwoEmptyLinesThenOneLinePerPiece) {
  struct Case {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"Trip\r\nTravel\r\nPack", {"", "", "Trip", "Travel", "Pack"}},
      {"a\r\n\r\nb\r\n", {"", "", "a", "", "b", ""}},
      {"", {"", "", ""}},
      {"only CR LF splits\nx\ry", {"", "", "only CR LF splits\nx\ry"}},
      {"\r\n\r\n", {"", "", "", "", ""}},
  };
  // 1000 / 20 gives room for 50 lines, so nothing is cut here.
  for (const Case& c : cases) EXPECT_EQ(FirstPageLines(c.text, 1000, 20), c.lines) << c.text;
}

TEST(FirstPageLines, StopsAtTheLastLineThatFitsWhole) {
  const std::string_view text = "1\r\n2\r\n3\r\n4";
  struct Case {
    int page_height, line_height;
    Lines lines;
  } cases[] = {
      {100, 20, {"", "", "1", "2", "3"}},
      {99, 20, {"", "", "1", "2"}},
      {120, 20, {"", "", "1", "2", "3", "4"}},
      {30, 20, {""}},
      {19, 20, {}},
      {100, 0, {}},
      {100, -5, {}},
      {-40, 20, {}},
  };
  // 99 / 20 leaves 4 whole lines: two empty ones, "1" and "2". A page or line height that is not
  // positive gives none.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstPageLines(text, c.page_height, c.line_height), c.lines)
        << c.page_height << " / " << c.line_height;
  }
}

}  // namespace
}  // namespace vellumkit
