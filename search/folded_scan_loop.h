#pragma once

// The scan of FindFolded for one width of vector, included by the file of each width, which
// may be compiled for another processor: everything here stays within the including file.

#include <algorithm>
#include <cstdint>

#include "search/folded_scan.h"

namespace vellumkit {
namespace {

// Whether `pattern` stands at `p`, given that its first and last bytes do.
inline bool MatchesAt(const FoldedPattern& pattern, const char* p, const ByteMap& map) {
  for (std::size_t i = 1; i + 1 < pattern.bytes.size(); ++i) {
    if (map[static_cast<unsigned char>(p[i])] != static_cast<unsigned char>(pattern.bytes[i])) {
      return false;
    }
  }
  return true;
}

inline std::size_t FindOneByOne(const FoldedPattern& pattern, std::string_view text, std::size_t at,
                                const ByteMap& map) {
  const std::size_t m = pattern.bytes.size();
  const char* p = text.data();
  const auto first = static_cast<unsigned char>(pattern.bytes.front());
  const auto last = static_cast<unsigned char>(pattern.bytes.back());
  for (; at + m <= text.size(); ++at) {
    if (map[static_cast<unsigned char>(p[at])] == first &&
        map[static_cast<unsigned char>(p[at + m - 1])] == last && MatchesAt(pattern, p + at, map)) {
      return at;
    }
  }
  return std::string_view::npos;
}

// `Lanes` gives the vector of its width: Splat, Load, and Mask, which sets bit k where place
// k holds one of the first bytes and, m - 1 bytes on, one of the last.
template <class Lanes>
std::size_t FindWithLanes(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                          const ByteMap& map) {
  constexpr std::size_t kWidth = Lanes::kWidth;
  const std::size_t m = pattern.bytes.size();
  if (text.size() < m || from > text.size() - m) return std::string_view::npos;
  const std::size_t places = text.size() - m + 1;  // where the pattern may start
  if (places < kWidth || pattern.first.count == 0 || pattern.last.count == 0) {
    return FindOneByOne(pattern, text, from, map);
  }
  const auto splat = [](const FoldSources& sources, std::size_t k) {
    return Lanes::Splat(sources.bytes[k < sources.count ? k : 0]);
  };
  const typename Lanes::Vector firsts[2] = {splat(pattern.first, 0), splat(pattern.first, 1)};
  const typename Lanes::Vector lasts[2] = {splat(pattern.last, 0), splat(pattern.last, 1)};
  const char* p = text.data();
  for (std::size_t at = from; at < places;) {
    // The last places tested end at the last one; those before `at` are tested already.
    const std::size_t base = std::min(at, places - kWidth);
    std::uint64_t mask =
        Lanes::Mask(Lanes::Load(p + base), Lanes::Load(p + base + m - 1), firsts, lasts);
    mask &= ~std::uint64_t{0} << (at - base);
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t k = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (MatchesAt(pattern, p + k, map)) return k;
    }
    at = base + kWidth;
  }
  return std::string_view::npos;
}

}  // namespace
}  // namespace vellumkit
