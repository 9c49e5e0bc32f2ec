/*
 * Checks that Pieces keeps the empty pieces between, before and after separators.
 */
#include "events/text_pieces.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

// In "aaa" the first "aa" is used up, leaving "a"; an empty separator cuts nothing.
TEST(TextPieces, SplitsAtEverySeparatorWithoutOverlaps) {
  using List = std::vector<std::string_view>;
  const struct {
    std::string_view text, separator;
    List pieces;
  } cases[] = {
      {"a  b", " ", {"a", "", "b"}},    {"", " ", {""}},          {"\r\n", "\r\n", {"", ""}},
      {"a\rb\nc", "\r\n", {"a\rb\nc"}}, {"aaa", "aa", {"", "a"}}, {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.text, c.separator), c.pieces) << c.text;
}

}  // namespace
}  // namespace vellumkit
