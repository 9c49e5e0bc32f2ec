/*
 * Finds a folded pattern in text that is not folded itself, with the widest vectors the processor
 * offers. PatternOf prepares a pattern once, and FindFolded and FindFoldedOrStop then scan with
 * it; they need the same map, because the pattern's source bytes were derived from it. The loops
 * are templates in folded_scan_loop.h, for which this code supplies the 16-byte operations and the
 * choice of width.
 */
#include "search/folded_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/folded_scan_loop.h"

namespace vellumkit {

#if defined(VELLUMKIT_HAVE_AVX2)
// In folded_scan_avx2.cpp, compiled for processors with AVX2.
std::size_t FindFoldedAvx2(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                           const ByteMap& map);
std::size_t FindFoldedOrStopAvx2(const FoldedPattern& pattern, std::string_view text,
                                 std::size_t from, const ByteMap& map, const StopBytes& stops,
                                 bool& stopped);
#endif

namespace {

// Tries all 256 bytes and gives up at a third source, since only two fit. With a map that only
// lowers ASCII letters, 'a' yields 0x41 and 0x61, while 'A', to which nothing folds, yields none.
// A count of 0 sends the scans to their byte-by-byte loop.
FoldSources SourcesOf(unsigned char folded, const ByteMap& map) {
  FoldSources sources;
  for (std::size_t b = 0; b < map.size(); ++b) {
    if (map[b] != folded) continue;
    if (sources.count == sources.bytes.size()) return {};
    sources.bytes[sources.count++] = static_cast<unsigned char>(b);
  }
  return sources;
}

#if defined(__SSE2__)
struct Sse2Lanes {
  static constexpr std::size_t kWidth = 16;
  using Vector = __m128i;
  static Vector Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Vector Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const Vector*>(at));
  }
  // When a single byte folds to the pattern's first or last, the loop passes it in both slots, so
  // the second compare adds no false places.
  static std::uint64_t Mask(Vector head, Vector tail, const Vector (&firsts)[2],
                            const Vector (&lasts)[2]) {
    const Vector first =
        _mm_or_si128(_mm_cmpeq_epi8(head, firsts[0]), _mm_cmpeq_epi8(head, firsts[1]));
    const Vector last =
        _mm_or_si128(_mm_cmpeq_epi8(tail, lasts[0]), _mm_cmpeq_epi8(tail, lasts[1]));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, last)));
  }
  static Vector Marks(Vector head, Vector tail, const Vector (&firsts)[2], const Vector (&lasts)[2],
                      Vector least) {
    const Vector first =
        _mm_or_si128(_mm_cmpeq_epi8(head, firsts[0]), _mm_cmpeq_epi8(head, firsts[1]));
    const Vector last =
        _mm_or_si128(_mm_cmpeq_epi8(tail, lasts[0]), _mm_cmpeq_epi8(tail, lasts[1]));
    // SSE2 has no unsigned "at least" compare for bytes, so a byte qualifies when the maximum of
    // it and `least` is the byte itself. With least 0x80, 0x93 stays 0x93 and is marked, while
    // 0x41 becomes 0x80 and is not.
    return _mm_or_si128(_mm_and_si128(first, last),
                        _mm_cmpeq_epi8(_mm_max_epu8(head, least), head));
  }
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static std::uint64_t Bits(Vector marks) {
    return static_cast<unsigned>(_mm_movemask_epi8(marks));
  }
};
#endif

}  // namespace

FoldedPattern PatternOf(std::string folded, const ByteMap& map) {
  FoldedPattern pattern{std::move(folded), {}, {}};
  if (!pattern.bytes.empty()) {
    // Read from pattern.bytes, because `folded` has been moved from.
    pattern.first = SourcesOf(static_cast<unsigned char>(pattern.bytes.front()), map);
    pattern.last = SourcesOf(static_cast<unsigned char>(pattern.bytes.back()), map);
  }
  return pattern;
}

std::size_t FindFolded(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                       const ByteMap& map) {
#if defined(VELLUMKIT_HAVE_AVX2)
  // The processor is asked once, on the first call; AVX2 instructions on a processor without them
  // would end the program.
  static const bool kAvx2 = __builtin_cpu_supports("avx2");
  if (kAvx2) return FindFoldedAvx2(pattern, text, from, map);
#endif
#if defined(__SSE2__)
  return FindWithLanes<Sse2Lanes>(pattern, text, from, map);
#else
  return FindOneByOne(pattern, text, from, map);
#endif
}

std::size_t FindFoldedOrStop(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                             const ByteMap& map, const StopBytes& stops, bool& stopped) {
  // The loops only ever set this to true, so a value left from an earlier call would make a match
  // look like a stop.
  stopped = false;
#if defined(VELLUMKIT_HAVE_AVX2)
  static const bool kAvx2 = __builtin_cpu_supports("avx2");
  if (kAvx2) return FindFoldedOrStopAvx2(pattern, text, from, map, stops, stopped);
#endif
#if defined(__SSE2__)
  return FindOrStopWithLanes<Sse2Lanes>(pattern, text, from, map, stops, stopped);
#else
  return FindOneByOneOrStop(pattern, text, from, map, stops, stopped);
#endif
}

}  // namespace vellumkit
