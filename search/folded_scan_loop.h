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

// The same scan, but it ends at a stop too (StopBytes), the first place where one starts,
// before a pattern that starts at the same place; `stopped` tells which was found. `Lanes`
// gives Marks too, the places that hold one of the first bytes and the last or a byte of at
// least `least`, and Bits; two vectors are tested at a time.
inline bool StopsAt(std::string_view text, std::size_t at, const StopBytes& stops) {
  return at + 1 < text.size() &&
         stops.pairs.test(static_cast<std::size_t>(static_cast<unsigned char>(text[at])) << 8 |
                          static_cast<unsigned char>(text[at + 1]));
}

inline std::size_t FindStop(std::string_view text, std::size_t at, const StopBytes& stops,
                            bool& stopped) {
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= stops.least && StopsAt(text, at, stops)) {
      stopped = true;
      return at;
    }
  }
  return std::string_view::npos;
}

inline std::size_t FindOneByOneOrStop(const FoldedPattern& pattern, std::string_view text,
                                      std::size_t at, const ByteMap& map, const StopBytes& stops,
                                      bool& stopped) {
  const std::size_t m = pattern.bytes.size();
  const char* p = text.data();
  const auto first = static_cast<unsigned char>(pattern.bytes.front());
  const auto last = static_cast<unsigned char>(pattern.bytes.back());
  for (; at + m <= text.size(); ++at) {
    if (static_cast<unsigned char>(p[at]) >= stops.least && StopsAt(text, at, stops)) {
      stopped = true;
      return at;
    }
    if (map[static_cast<unsigned char>(p[at])] == first &&
        map[static_cast<unsigned char>(p[at + m - 1])] == last && MatchesAt(pattern, p + at, map)) {
      return at;
    }
  }
  return FindStop(text, at, stops, stopped);
}

template <class Lanes>
std::size_t FindOrStopWithLanes(const FoldedPattern& pattern, std::string_view text,
                                std::size_t from, const ByteMap& map, const StopBytes& stops,
                                bool& stopped) {
  constexpr std::size_t kWidth = Lanes::kWidth;
  const std::size_t m = pattern.bytes.size();
  if (text.size() < m || from > text.size() - m) return FindStop(text, from, stops, stopped);
  const std::size_t places = text.size() - m + 1;  // where the pattern may start
  if (places < kWidth || pattern.first.count == 0 || pattern.last.count == 0) {
    return FindOneByOneOrStop(pattern, text, from, map, stops, stopped);
  }
  const auto splat = [](const FoldSources& sources, std::size_t k) {
    return Lanes::Splat(sources.bytes[k < sources.count ? k : 0]);
  };
  const typename Lanes::Vector firsts[2] = {splat(pattern.first, 0), splat(pattern.first, 1)};
  const typename Lanes::Vector lasts[2] = {splat(pattern.last, 0), splat(pattern.last, 1)};
  const typename Lanes::Vector least = Lanes::Splat(stops.least);
  const char* p = text.data();
  const auto bits = [&](std::size_t at) {
    return Lanes::Bits(
        Lanes::Marks(Lanes::Load(p + at), Lanes::Load(p + at + m - 1), firsts, lasts, least));
  };
  for (std::size_t at = from; at < places;) {
    // Two vectors where both fit before the last place, else the last places tested end at
    // the last one; those before `at` are tested already.
    const bool two = at + 2 * kWidth <= places;
    const std::size_t base = two ? at : std::min(at, places - kWidth);
    std::uint64_t mask = two ? bits(base) | bits(base + kWidth) << kWidth
                             : bits(base) & (~std::uint64_t{0} << (at - base));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t k = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (static_cast<unsigned char>(p[k]) >= stops.least) {
        if (StopsAt(text, k, stops)) {
          stopped = true;
          return k;
        }
        // Marked for its byte alone, unless the pattern's first and last bytes stand too.
        if (map[static_cast<unsigned char>(p[k])] != static_cast<unsigned char>(pattern.bytes[0]) ||
            map[static_cast<unsigned char>(p[k + m - 1])] !=
                static_cast<unsigned char>(pattern.bytes[m - 1])) {
          continue;
        }
      }
      if (MatchesAt(pattern, p + k, map)) return k;
    }
    at = base + (two ? 2 * kWidth : kWidth);
  }
  return FindStop(text, std::max(from, places), stops, stopped);
}

}  // namespace
}  // namespace vellumkit
