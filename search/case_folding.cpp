#include "search/case_folding.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/windows1252.h"
#include "search/search_engine.h"

namespace vellumkit {

namespace {

using ByteMap = std::array<unsigned char, 256>;

// A folding that maps each byte to one byte: the term is folded once, each byte of the text
// as it is compared.
class ByteFolding final : public CaseFolding {
 public:
  explicit ByteFolding(char (*fold)(char)) {
    for (std::size_t b = 0; b < m_map.size(); ++b) {
      m_map[b] = static_cast<unsigned char>(fold(static_cast<char>(b)));
    }
  }
  std::unique_ptr<TermFinder> Prepare(std::string_view term) const override;

 private:
  ByteMap m_map;
};

// The bytes that fold to one byte, as many as the vector compares test at once; a byte that
// more fold to is tested one text byte at a time.
struct Sources {
  std::array<unsigned char, 4> bytes{};
  std::size_t count = 0;
};

Sources SourcesOf(unsigned char folded, const ByteMap& map) {
  Sources sources;
  for (std::size_t b = 0; b < map.size(); ++b) {
    if (map[b] != folded) continue;
    if (sources.count == sources.bytes.size()) return {};
    sources.bytes[sources.count++] = static_cast<unsigned char>(b);
  }
  return sources;
}

class ByteTermFinder final : public TermFinder {
 public:
  ByteTermFinder(std::string_view term, const ByteMap& map) : m_map(map) {
    for (char c : term) {
      const unsigned char folded = map[static_cast<unsigned char>(c)];
      m_term.push_back(static_cast<char>(folded));
      m_in_term[folded] = true;
    }
    if (!m_term.empty()) {
      m_first = SourcesOf(static_cast<unsigned char>(m_term.front()), map);
      m_last = SourcesOf(static_cast<unsigned char>(m_term.back()), map);
    }
  }

  std::optional<Occurrence> Find(const SearchText& text, std::size_t from) const override {
    const std::size_t m = m_term.size();
    if (m == 0) {
      if (from == 0 && text.size() > 0) return Occurrence{0, 0};
      return std::nullopt;
    }
    std::size_t best = std::string_view::npos;
    for (std::size_t k = 0; k < text.PieceCount(); ++k) {
      const std::string_view piece = text.Piece(k);
      const std::size_t start = text.PieceStart(k);
      if (start + piece.size() <= from) continue;
      const std::size_t found = FindInPiece(piece, from > start ? from - start : 0);
      if (found != std::string_view::npos) {
        best = start + found;
        break;
      }
    }
    best = std::min(best, FirstCrossing(text, from, best));
    if (best == std::string_view::npos) return std::nullopt;
    return Occurrence{best, best + m};
  }

  bool WordBefore(const SearchText& text, std::size_t at,
                  const WordCharacters& words) const override {
    return words.Contains(static_cast<char>(m_map[static_cast<unsigned char>(text.At(at - 1))]));
  }
  bool WordAt(const SearchText& text, std::size_t at, const WordCharacters& words) const override {
    return words.Contains(static_cast<char>(m_map[static_cast<unsigned char>(text.At(at))]));
  }

 private:
  unsigned char Fold(char c) const { return m_map[static_cast<unsigned char>(c)]; }

  // Whether the term stands at `p`, whose first and last bytes are known to match.
  bool MatchesAt(const char* p) const {
    for (std::size_t i = 1; i + 1 < m_term.size(); ++i) {
      if (Fold(p[i]) != static_cast<unsigned char>(m_term[i])) return false;
    }
    return true;
  }

  // The first occurrence within `piece` at or after `from`. The vector path tests sixteen
  // places at once by the term's first and last bytes, each against the bytes that fold to
  // it, and compares the rest only where both match.
  std::size_t FindInPiece(std::string_view piece, std::size_t from) const {
    const std::size_t m = m_term.size();
    if (piece.size() < m || from > piece.size() - m) return std::string_view::npos;
    const char* p = piece.data();
    const std::size_t last_start = piece.size() - m;
    std::size_t at = from;
#if defined(__SSE2__)
    if (m_first.count > 0 && m_last.count > 0) {
      for (; at + 16 <= last_start + 1; at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + m - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(AnyOf(head, m_first), AnyOf(tail, m_last))));
        while (mask != 0) {
          const std::size_t k = at + static_cast<std::size_t>(__builtin_ctz(mask));
          if (MatchesAt(p + k)) return k;
          mask &= mask - 1;
        }
      }
    }
#endif
    const auto first = static_cast<unsigned char>(m_term.front());
    const auto last = static_cast<unsigned char>(m_term.back());
    for (; at <= last_start; ++at) {
      if (Fold(p[at]) == first && Fold(p[at + m - 1]) == last && MatchesAt(p + at)) return at;
    }
    return std::string_view::npos;
  }

#if defined(__SSE2__)
  static __m128i AnyOf(__m128i bytes, const Sources& sources) {
    __m128i any = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(sources.bytes[0])));
    for (std::size_t s = 1; s < sources.count; ++s) {
      any = _mm_or_si128(any,
                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(sources.bytes[s]))));
    }
    return any;
  }
#endif

  // Whether the term stands at `start` of the joined text, across pieces.
  bool MatchesAcross(const SearchText& text, std::size_t start) const {
    if (start + m_term.size() > text.size()) return false;
    for (std::size_t i = 0; i < m_term.size(); ++i) {
      if (Fold(text.At(start + i)) != static_cast<unsigned char>(m_term[i])) return false;
    }
    return true;
  }

  // The first occurrence at or after `from` and before `before` that crosses from one piece
  // into another. It holds a byte of a joint, which the term must then hold too; only where
  // two pieces meet without a joint are all places around their meeting tried.
  std::size_t FirstCrossing(const SearchText& text, std::size_t from, std::size_t before) const {
    const std::size_t m = m_term.size();
    std::size_t best = before;
    const auto consider = [&](std::size_t start) {
      if (start >= from && start < best && MatchesAcross(text, start)) best = start;
    };
    bool after_field = false;  // the last piece that is not empty is no joint
    for (std::size_t k = 0; k < text.PieceCount(); ++k) {
      const std::string_view piece = text.Piece(k);
      const std::size_t start = text.PieceStart(k);
      if (piece.empty()) continue;
      if (text.IsJoint(k)) {
        for (std::size_t j = 0; j < piece.size(); ++j) {
          const unsigned char c = Fold(piece[j]);
          if (!m_in_term[c]) continue;
          for (std::size_t i = 0; i < m; ++i) {
            if (static_cast<unsigned char>(m_term[i]) == c && start + j >= i) {
              consider(start + j - i);
            }
          }
        }
      } else if (after_field) {
        for (std::size_t i = 1; i < m && i <= start; ++i) consider(start - i);
      }
      after_field = !text.IsJoint(k);
    }
    return best;
  }

  const ByteMap& m_map;
  std::string m_term;
  std::array<bool, 256> m_in_term{};
  Sources m_first, m_last;
};

std::unique_ptr<TermFinder> ByteFolding::Prepare(std::string_view term) const {
  return std::make_unique<ByteTermFinder>(term, m_map);
}

char SameByte(char c) { return c; }
char FoldWindows1252(char c) { return LowerCase1252(c); }

}  // namespace

const CaseFolding& ExactCase() {
  static const ByteFolding folding(SameByte);
  return folding;
}

const CaseFolding& Windows1252CaseFolding() {
  static const ByteFolding folding(FoldWindows1252);
  return folding;
}

}  // namespace vellumkit
