#include "search/folded_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

namespace vellumkit {
namespace {

// The scan against a place-by-place reading of the same text, over texts long and short
// enough for every edge of the vector loop (the last places tested again from further back,
// the bytes after the last place a pattern may start): with and without stops, which end the
// scan at the first one, before a pattern found further on.
TEST(FoldedScan, FindsThePatternOrTheFirstStop) {
  ByteMap map;
  std::iota(map.begin(), map.end(), 0);
  for (unsigned char b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<unsigned char>(b + ('a' - 'A'));
  const std::string alphabet = "abAB \xC3\xA9\xE2\xEF";
  std::mt19937 random(5);
  const auto text_of = [&](std::size_t length) {
    std::string text(length, ' ');
    for (char& c : text) c = alphabet[random() % 5 == 0 ? 4 + random() % 5 : random() % 4];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = text_of(random() % 80);
    std::string folded = text_of(1 + random() % 4);
    for (char& c : folded) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    const FoldedPattern pattern = PatternOf(folded, map);
    const std::size_t from = random() % (text.size() + 2);
    StopBytes stops;
    for (std::size_t k = random() % 4; k > 0; --k) {
      const auto lead = static_cast<unsigned char>("\xC3\xE2\xEF"[random() % 3]);
      stops.least = std::min(stops.least, lead);
      stops.pairs.set(std::size_t{lead} << 8 | static_cast<unsigned char>(alphabet[random() % 9]));
    }
    std::size_t pattern_at = std::string::npos, stop_at = std::string::npos;
    for (std::size_t at = from; at + 1 < text.size() && stop_at == std::string::npos; ++at) {
      if (stops.pairs.test(std::size_t{static_cast<unsigned char>(text[at])} << 8 |
                           static_cast<unsigned char>(text[at + 1]))) {
        stop_at = at;
      }
    }
    for (std::size_t at = from; at + folded.size() <= text.size(); ++at) {
      bool same = true;
      for (std::size_t i = 0; i < folded.size(); ++i) {
        same = same && map[static_cast<unsigned char>(text[at + i])] ==
                           static_cast<unsigned char>(folded[i]);
      }
      if (same) {
        pattern_at = at;
        break;
      }
    }
    const std::string shown = ::testing::PrintToString(text) + " / " +
                              ::testing::PrintToString(folded) + " from " + std::to_string(from);
    ASSERT_EQ(FindFolded(pattern, text, from, map), pattern_at) << shown;
    bool stopped = false;
    const std::size_t found = FindFoldedOrStop(pattern, text, from, map, stops, stopped);
    ASSERT_EQ(found, std::min(pattern_at, stop_at)) << shown;
    ASSERT_EQ(stopped, stop_at != std::string::npos && stop_at <= pattern_at) << shown;
  }
}

}  // namespace
}  // namespace vellumkit
