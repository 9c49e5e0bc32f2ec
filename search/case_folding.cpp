#include "search/case_folding.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "search/folded_scan.h"
#include "search/search_engine.h"

namespace vellumkit {

namespace {

// A folding that maps each byte to one byte: the term is folded once, each byte of the text
// as it is compared.
class ByteFolding final : public CaseFolding {
 public:
  ByteFolding(char (*fold)(char), const CaseFolding* case_sensitive)
      : m_case_sensitive(case_sensitive) {
    for (std::size_t b = 0; b < m_map.size(); ++b) {
      m_map[b] = static_cast<unsigned char>(fold(static_cast<char>(b)));
    }
  }
  std::unique_ptr<TermFinder> Prepare(std::string_view term) const override;
  std::string Fold(std::string_view term) const override {
    std::string folded(term);
    for (char& c : folded) c = static_cast<char>(m_map[static_cast<unsigned char>(c)]);
    return folded;
  }
  const CaseFolding& CaseSensitive() const override {
    return m_case_sensitive ? *m_case_sensitive : *this;
  }

 private:
  ByteMap m_map;
  const CaseFolding* m_case_sensitive;  // none: this one
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part of a folded term that every occurrence of it in a searchable text holds within one
// field: its longest run without a blank (the joints are blanks), unless that is digits only,
// which the note's number may hold too. Empty when there is no such run.
std::string KeyOf(std::string_view folded) {
  std::string_view key;
  for (std::size_t at = 0; at < folded.size();) {
    const std::size_t end = std::min(folded.find(' ', at), folded.size());
    const std::string_view run = folded.substr(at, end - at);
    if (run.size() > key.size() && !std::all_of(run.begin(), run.end(), IsDigit)) key = run;
    at = end + 1;
  }
  return std::string(key);
}

class ByteTermFinder final : public TermFinder {
 public:
  ByteTermFinder(std::string_view term, const ByteMap& map) : m_map(map) {
    std::string folded;
    for (char c : term) {
      const unsigned char byte = map[static_cast<unsigned char>(c)];
      folded.push_back(static_cast<char>(byte));
      m_in_term[byte] = true;
    }
    m_key = PatternOf(KeyOf(folded), map);
    m_term = PatternOf(std::move(folded), map);
  }

  bool MayHold(std::string_view fields) const override {
    return m_key.bytes.empty() || FindFolded(m_key, fields, 0, m_map) != std::string_view::npos;
  }

  std::optional<Occurrence> Find(const SearchText& text, std::size_t from) const override {
    const std::size_t m = m_term.bytes.size();
    if (m == 0) {
      if (from == 0 && text.size() > 0) return Occurrence{0, 0};
      return std::nullopt;
    }
    if (text.FieldsHoldEveryOccurrence([this](unsigned char c) { return m_in_term[m_map[c]]; })) {
      return FindInFields(text, from);
    }
    std::size_t best = std::string_view::npos;
    for (std::size_t k = 0; k < text.PieceCount(); ++k) {
      const std::string_view piece = text.Piece(k);
      const std::size_t start = text.PieceStart(k);
      if (start + piece.size() <= from) continue;
      const std::size_t found = FindFolded(m_term, piece, from > start ? from - start : 0, m_map);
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

  // Find where every occurrence lies within one piece: the fields are scanned at once, and
  // an occurrence there counts where it lies within one field's piece (not across two
  // fields, in Node or in a field's leading spaces); then the note's number, the last piece.
  std::optional<Occurrence> FindInFields(const SearchText& text, std::size_t from) const {
    const std::size_t m = m_term.bytes.size();
    const std::string_view fields = text.Fields();
    for (std::size_t at = FindFolded(m_term, fields, text.FieldsOffset(from), m_map);
         at != std::string_view::npos; at = FindFolded(m_term, fields, at + 1, m_map)) {
      if (const auto place = text.PlaceInFields(at, m)) {
        return Occurrence{place->start, place->start + m};
      }
    }
    const std::size_t last = text.PieceCount() - 1;
    const std::size_t digits = text.PieceStart(last);
    const std::size_t found =
        FindFolded(m_term, text.Piece(last), from > digits ? from - digits : 0, m_map);
    if (found == std::string_view::npos) return std::nullopt;
    return Occurrence{digits + found, digits + found + m};
  }

  // Whether the term stands at `start` of the joined text, across pieces.
  bool MatchesAcross(const SearchText& text, std::size_t start) const {
    if (start + m_term.bytes.size() > text.size()) return false;
    for (std::size_t i = 0; i < m_term.bytes.size(); ++i) {
      if (Fold(text.At(start + i)) != static_cast<unsigned char>(m_term.bytes[i])) return false;
    }
    return true;
  }

  // The first occurrence at or after `from` and before `before` that crosses from one piece
  // into another. It holds a byte of a joint, which the term must then hold too; only where
  // two pieces meet without a joint are all places around their meeting tried.
  std::size_t FirstCrossing(const SearchText& text, std::size_t from, std::size_t before) const {
    const std::size_t m = m_term.bytes.size();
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
            if (static_cast<unsigned char>(m_term.bytes[i]) == c && start + j >= i) {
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
  FoldedPattern m_term;
  FoldedPattern m_key;  // what a note's fields must hold for the term to stand in it
  std::array<bool, 256> m_in_term{};
};

std::unique_ptr<TermFinder> ByteFolding::Prepare(std::string_view term) const {
  return std::make_unique<ByteTermFinder>(term, m_map);
}

char SameByte(char c) { return c; }
char FoldWindows1252(char c) { return LowerCase1252(c); }

}  // namespace

const CaseFolding& ExactCase() {
  static const ByteFolding folding(SameByte, nullptr);
  return folding;
}

const CaseFolding& Windows1252CaseFolding() {
  static const ByteFolding folding(FoldWindows1252, &ExactCase());
  return folding;
}

std::unique_ptr<TermFinder> ByteTermFinderOf(std::string_view term, const ByteMap& map) {
  return std::make_unique<ByteTermFinder>(term, map);
}

}  // namespace vellumkit
