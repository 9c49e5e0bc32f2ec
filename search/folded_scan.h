#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace vellumkit {

// What each byte folds to.
using ByteMap = std::array<unsigned char, 256>;

// The bytes that fold to one byte, when they are so few that the vector compares test them
// at once; else none, and each place is tested one byte at a time.
struct FoldSources {
  std::array<unsigned char, 2> bytes{};
  std::size_t count = 0;
};

// Folded bytes to look for, with the bytes that fold to the first and the last of them.
struct FoldedPattern {
  std::string bytes;
  FoldSources first, last;
};

FoldedPattern PatternOf(std::string folded, const ByteMap& map);

// The first place at or after `from` in `text` where `pattern` (of at least one byte)
// stands, its bytes folded through `map`, or npos. Vector compares test many places at once
// by the pattern's first and last bytes, each against the bytes that fold to it, and the rest
// is compared only where both match: 32 places at a time where the processor has AVX2, else
// 16.
std::size_t FindFolded(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                       const ByteMap& map);

// Where a scan for a pattern stops before it: at a byte of at least `least` (0x80 or more)
// that, with the byte after it, is one of `pairs` (the first byte in the high eight bits).
struct StopBytes {
  unsigned char least = 0xFF;
  std::bitset<1 << 16> pairs;
};

// The same, but a scan that ends at a stop too: the first place where `pattern` or a stop
// starts, the stop where both start at one place, or npos. `stopped` tells which.
std::size_t FindFoldedOrStop(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                             const ByteMap& map, const StopBytes& stops, bool& stopped);

}  // namespace vellumkit
