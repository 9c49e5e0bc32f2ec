// Compiled for processors with AVX2; FindFolded calls it only where the processor has it.
#include <immintrin.h>

#include "search/folded_scan_loop.h"

namespace vellumkit {

namespace {

// The operations the scan templates need, for 32 places at a time. The unnamed namespace matters:
// code built here may contain AVX2 instructions, and with external linkage the linker could use it
// for the 16-byte scan as well.
struct Avx2Lanes {
  static constexpr std::size_t kWidth = 32;
  using Vector = __m256i;
  static Vector Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static Vector Load(const char* at) {
    // A scan can start at any byte, so the load must not require alignment.
    return _mm256_loadu_si256(reinterpret_cast<const Vector*>(at));
  }
  static std::uint64_t Mask(Vector head, Vector tail, const Vector (&firsts)[2],
                            const Vector (&lasts)[2]) {
    const Vector first =
        _mm256_or_si256(_mm256_cmpeq_epi8(head, firsts[0]), _mm256_cmpeq_epi8(head, firsts[1]));
    const Vector last =
        _mm256_or_si256(_mm256_cmpeq_epi8(tail, lasts[0]), _mm256_cmpeq_epi8(tail, lasts[1]));
    // The result is an int whose sign bit is place 31. Widened directly, 0x80000000 would become
    // 0xFFFFFFFF80000000 and report places 32 to 63, which were not tested.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(first, last)));
  }
  static Vector Marks(Vector head, Vector tail, const Vector (&firsts)[2], const Vector (&lasts)[2],
                      Vector least) {
    const Vector first =
        _mm256_or_si256(_mm256_cmpeq_epi8(head, firsts[0]), _mm256_cmpeq_epi8(head, firsts[1]));
    const Vector last =
        _mm256_or_si256(_mm256_cmpeq_epi8(tail, lasts[0]), _mm256_cmpeq_epi8(tail, lasts[1]));
    return _mm256_or_si256(_mm256_and_si256(first, last),
                           _mm256_cmpeq_epi8(_mm256_max_epu8(head, least), head));
  }
  static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static std::uint64_t Bits(Vector marks) {
    // The loop joins two of these masks, the second shifted up by 32, so stray high bits in the
    // first would pass for places of the second. Two vectors of this width fill the 64 bits
    // exactly.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
  }
};

}  // namespace

std::size_t FindFoldedAvx2(const FoldedPattern& pattern, std::string_view text, std::size_t from,
                           const ByteMap& map) {
  return FindWithLanes<Avx2Lanes>(pattern, text, from, map);
}

std::size_t FindFoldedOrStopAvx2(const FoldedPattern& pattern, std::string_view text,
                                 std::size_t from, const ByteMap& map, const StopBytes& stops,
                                 bool& stopped) {
  // `stopped` must be false on entry, as FindFoldedOrStop leaves it; the loop does not clear it.
  return FindOrStopWithLanes<Avx2Lanes>(pattern, text, from, map, stops, stopped);
}

}  // namespace vellumkit
