#include "search/unicode_folding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "search/folded_scan.h"
#include "search/search_engine.h"

namespace vellumkit {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ByteMap SameBytes() {
  ByteMap map;
  std::iota(map.begin(), map.end(), 0);
  return map;
}

ByteMap AsciiLowerCase() {
  ByteMap map = SameBytes();
  for (unsigned char b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<unsigned char>(b + ('a' - 'A'));
  return map;
}

// Whether every byte is ASCII, eight at a time.
bool AllAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
  }
  return true;
}

// One character of a folded term, with the characters a text holds it as where it lies (of
// the same length in UTF-8, byte for byte in place), when those are all there are.
struct TermCharacter {
  char32_t c;
  std::size_t start;   // in the folded term
  std::size_t length;  // in bytes
  bool alone;          // a text holds it only as one of `forms`
  std::vector<std::string> forms;
};

// Bytes merged so that every form of some characters maps to the bytes of the character
// itself: a text holding one of the forms holds, through the map, the character's bytes.
class MergedBytes {
 public:
  MergedBytes() { std::iota(m_parent.begin(), m_parent.end(), 0); }
  void Merge(const TermCharacter& character, std::string_view own) {
    for (const std::string& form : character.forms) {
      for (std::size_t p = 0; p < own.size(); ++p) {
        Join(static_cast<unsigned char>(form[p]), static_cast<unsigned char>(own[p]));
      }
    }
  }
  ByteMap Map() {
    ByteMap map;
    for (std::size_t b = 0; b < map.size(); ++b) map[b] = Root(static_cast<unsigned char>(b));
    return map;
  }

 private:
  unsigned char Root(unsigned char b) {
    while (m_parent[b] != b) b = m_parent[b] = m_parent[m_parent[b]];
    return b;
  }
  void Join(unsigned char a, unsigned char b) {
    a = Root(a);
    b = Root(b);
    if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
  }
  std::array<unsigned char, 256> m_parent;
};

std::string MappedBytes(std::string_view bytes, const ByteMap& map) {
  std::string mapped(bytes);
  for (char& c : mapped) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  return mapped;
}

class UnicodeTermFinder final : public TermFinder {
 public:
  UnicodeTermFinder(std::string_view term, bool fold_case)
      : m_fold_case(fold_case),
        m_term(fold_case ? FoldCaseUtf8(term) : NfcUtf8(term)),
        m_ascii_map(fold_case ? AsciiLowerCase() : SameBytes()),
        m_same(SameBytes()) {
    for (std::size_t at = 0; at < m_term.size();) {
      const auto decoded = DecodeUtf8At(m_term, at);
      const Utf8Character c = decoded ? *decoded : Utf8Character{kReplacement, 1};
      TermCharacter character{c.code_point, at, c.length, false, {}};
      character.alone = decoded && c.code_point != kReplacement && (fold_case ? StandsAloneInText(c.code_point)
                                              : StandsAloneInNfc(c.code_point));
      if (character.alone) {
        if (fold_case) {
          for (const char32_t form : CharactersFoldingTo(c.code_point)) {
            std::string bytes;
            AppendUtf8(bytes, form);
            character.forms.push_back(std::move(bytes));
          }
        } else {
          character.forms.push_back(m_term.substr(at, c.length));
        }
      }
      m_characters.push_back(std::move(character));
      at += c.length;
    }
    m_all_alone = !m_characters.empty() &&
                  std::all_of(m_characters.begin(), m_characters.end(),
                              [](const TermCharacter& c) { return c.alone; });
    m_ascii_term = AllAscii(m_term);
    if (m_ascii_term) m_ascii = ByteTermFinderOf(m_term, m_ascii_map);
    MakeKey();
    if (m_all_alone) {
      MergedBytes merged;
      for (const TermCharacter& c : m_characters) {
        merged.Merge(c, std::string_view(m_term).substr(c.start, c.length));
      }
      m_alone_map = merged.Map();
      m_alone_pattern = PatternOf(MappedBytes(m_term, m_alone_map), m_alone_map);
    }
    if (!m_term.empty()) m_folded_pattern = PatternOf(m_term, m_same);
  }

  bool MayHold(std::string_view fields) const override {
    return m_key.bytes.empty() || FindFolded(m_key, fields, 0, m_key_map) != std::string_view::npos;
  }

  std::optional<Occurrence> Find(const SearchText& text, std::size_t from) const override {
    if (m_term.empty()) {
      if (from == 0 && text.size() > 0) return Occurrence{0, 0};
      return std::nullopt;
    }
    const Joined& joined = JoinedOf(text);
    m_fold_edges.valid = false;
    if (joined.ascii) {
      // Folded, an ASCII text is its bytes in ASCII lower case: searched where it lies.
      if (!m_ascii_term) return std::nullopt;
      return m_ascii->Find(text, from);
    }
    if (m_all_alone && !joined.needs_fold) {
      const std::optional<Occurrence> found = FindAlone(joined, from);
      if (!joined.needs_fold) return found;
    }
    return FindFoldedCopy(joined, from);
  }

  bool WordBefore(const SearchText& text, std::size_t at,
                  const WordCharacters& words) const override {
    const Joined& joined = JoinedOf(text);
    if (m_fold_edges.valid && at == m_fold_edges.start) {
      return m_fold_edges.before != 0 && IsWord(m_fold_edges.before, false, words);
    }
    if (joined.ascii) return IsWord(static_cast<unsigned char>(text.At(at - 1)), false, words);
    const auto c = DecodeUtf8Before(joined.bytes, at);
    return IsWord(c ? c->code_point : kReplacement, !c, words);
  }
  bool WordAt(const SearchText& text, std::size_t at, const WordCharacters& words) const override {
    const Joined& joined = JoinedOf(text);
    if (m_fold_edges.valid && at == m_fold_edges.end) {
      return m_fold_edges.after != 0 && IsWord(m_fold_edges.after, false, words);
    }
    if (joined.ascii) return IsWord(static_cast<unsigned char>(text.At(at)), false, words);
    const auto c = DecodeUtf8At(joined.bytes, at);
    return IsWord(c ? c->code_point : kReplacement, !c, words);
  }

 private:
  // A text's pieces joined, and its fold with where each folded byte came from, made once for
  // the text a search looks at.
  struct Joined {
    std::string bytes;
    bool ascii = false;
    // Set once a verified occurrence was seen next to a character that combines with it: the
    // text is then searched in its fold.
    bool needs_fold = false;
    bool folded_made = false;
    std::string folded;
    std::vector<std::uint32_t> from_start;  // per folded byte: where its character's text starts
    std::vector<std::uint32_t> from_end;    // and ends in `bytes`
  };

  // The part of the term that every occurrence in a text holds where it lies, within one
  // field, as forms of its characters: the longest run of characters that stand alone,
  // without a blank (the joints are blanks), unless that is digits only, which the note's
  // number may hold too.
  void MakeKey() {
    std::size_t best_start = 0, best_length = 0;
    for (std::size_t k = 0; k < m_characters.size();) {
      if (!m_characters[k].alone || m_characters[k].c == ' ') {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < m_characters.size() && m_characters[end].alone && m_characters[end].c != ' ') {
        ++end;
      }
      const std::size_t start = m_characters[k].start;
      const std::size_t length = m_characters[end - 1].start + m_characters[end - 1].length - start;
      const std::string_view run = std::string_view(m_term).substr(start, length);
      if (length > best_length && !std::all_of(run.begin(), run.end(), IsDigit)) {
        best_start = k;
        best_length = end - k;
      }
      k = end;
    }
    if (best_length == 0) return;
    MergedBytes merged;
    std::string key;
    for (std::size_t k = best_start; k < best_start + best_length; ++k) {
      const TermCharacter& c = m_characters[k];
      const std::string_view own = std::string_view(m_term).substr(c.start, c.length);
      merged.Merge(c, own);
      key += own;
    }
    m_key_map = merged.Map();
    m_key = PatternOf(MappedBytes(key, m_key_map), m_key_map);
  }

  const Joined& JoinedOf(const SearchText& text) const {
    if (!SameText(text)) {
      m_seen.clear();
      m_joined.ascii = true;
      for (std::size_t k = 0; k < text.PieceCount(); ++k) {
        m_seen.push_back(text.Piece(k));
        m_joined.ascii = m_joined.ascii && AllAscii(text.Piece(k));
      }
      m_seen_last = std::string(text.Piece(text.PieceCount() - 1));
      // An ASCII text is searched where it lies; only another one is copied.
      m_joined.bytes.clear();
      if (!m_joined.ascii) {
        for (std::size_t k = 0; k < text.PieceCount(); ++k) m_joined.bytes += text.Piece(k);
      }
      m_joined.needs_fold = false;
      m_joined.folded_made = false;
    }
    return m_joined;
  }

  // Whether the text is the one joined last: the same pieces in the same places, and the
  // same last piece, which the text may keep itself.
  bool SameText(const SearchText& text) const {
    if (text.PieceCount() == 0 || text.PieceCount() != m_seen.size()) return false;
    for (std::size_t k = 0; k < m_seen.size(); ++k) {
      const std::string_view piece = text.Piece(k);
      if (piece.data() != m_seen[k].data() || piece.size() != m_seen[k].size()) return false;
    }
    return text.Piece(text.PieceCount() - 1) == m_seen_last;
  }

  // An occurrence of a term whose characters all stand alone, in the text's bytes as they lie:
  // each place where the merged bytes match holds it when each of its characters folds to the
  // term's. Where a character that combines with the one before follows, the fold may differ
  // there, and the text is searched in its fold instead (needs_fold).
  std::optional<Occurrence> FindAlone(const Joined& joined, std::size_t from) const {
    const std::string_view bytes = joined.bytes;
    const std::size_t m = m_term.size();
    for (std::size_t at = FindFolded(m_alone_pattern, bytes, from, m_alone_map);
         at != std::string_view::npos; at = FindFolded(m_alone_pattern, bytes, at + 1, m_alone_map)) {
      bool same = true;
      for (const TermCharacter& c : m_characters) {
        const auto found = DecodeUtf8At(bytes, at + c.start);
        if (!found || found->length != c.length || !FoldsTo(found->code_point, c)) {
          same = false;
          break;
        }
      }
      if (!same) continue;
      if (at + m < bytes.size()) {
        const auto next = DecodeUtf8At(bytes, at + m);
        if (next && !FoldsOnItsOwn(next->code_point)) {
          m_joined.needs_fold = true;
          return std::nullopt;
        }
      }
      return Occurrence{at, at + m};
    }
    return std::nullopt;
  }

  bool FoldsTo(char32_t c, const TermCharacter& term) const {
    if (!m_fold_case) return c == term.c;
    const std::string_view folded = FoldedCharacter(c);
    return folded == std::string_view(m_term).substr(term.start, term.length);
  }

  std::optional<Occurrence> FindFoldedCopy(const Joined& joined, std::size_t from) const {
    if (!joined.folded_made) Fold(m_joined);
    const std::vector<std::uint32_t>& starts = joined.from_start;
    const std::size_t folded_from = static_cast<std::size_t>(
        std::lower_bound(starts.begin(), starts.end(), from) - starts.begin());
    const std::size_t at = FindFolded(m_folded_pattern, joined.folded, folded_from, m_same);
    if (at == std::string_view::npos) return std::nullopt;
    // Its edges in the text may lie beyond its own characters (a stretch folds as a whole):
    // the whole-word test looks at the characters beside it in the fold.
    const std::string_view folded = joined.folded;
    const auto before = DecodeUtf8Before(folded, at);
    const auto after = DecodeUtf8At(folded, at + m_term.size());
    m_fold_edges = {true, starts[at], joined.from_end[at + m_term.size() - 1],
                    before ? before->code_point : 0, after ? after->code_point : 0};
    return Occurrence{m_fold_edges.start, m_fold_edges.end};
  }

  // The text's fold, a stretch at a time: a character with those that combine with it.
  void Fold(Joined& joined) const {
    const std::string_view bytes = joined.bytes;
    joined.folded.clear();
    joined.from_start.clear();
    joined.from_end.clear();
    std::string stretch_fold;
    for (std::size_t at = 0; at < bytes.size();) {
      const auto first = DecodeUtf8At(bytes, at);
      std::size_t end = at + (first ? first->length : 1);
      while (end < bytes.size()) {
        const auto next = DecodeUtf8At(bytes, end);
        if (!next || FoldsOnItsOwn(next->code_point)) break;
        end += next->length;
      }
      stretch_fold.clear();
      if (!first) {
        AppendUtf8(stretch_fold, kReplacement);
      } else if (end == at + first->length) {
        if (m_fold_case) {
          AppendFoldedCharacter(stretch_fold, first->code_point);
        } else {
          stretch_fold.append(bytes.substr(at, end - at));
        }
      } else {
        const std::string_view stretch = bytes.substr(at, end - at);
        stretch_fold = m_fold_case ? FoldCaseUtf8(stretch) : NfcUtf8(stretch);
      }
      joined.folded += stretch_fold;
      joined.from_start.insert(joined.from_start.end(), stretch_fold.size(),
                               static_cast<std::uint32_t>(at));
      joined.from_end.insert(joined.from_end.end(), stretch_fold.size(),
                             static_cast<std::uint32_t>(end));
      at = end;
    }
    joined.folded_made = true;
  }

  bool IsWord(char32_t c, bool ill_formed, const WordCharacters& words) const {
    if (ill_formed) return false;
    if (c < 0x80) return words.Contains(static_cast<char>(m_ascii_map[c]));
    return IsUnicodeWordCharacter(c);
  }

  bool m_fold_case;
  std::string m_term;
  ByteMap m_ascii_map;  // what an ASCII text folds to
  ByteMap m_same;
  std::vector<TermCharacter> m_characters;
  bool m_all_alone = false;
  bool m_ascii_term = false;
  std::unique_ptr<TermFinder> m_ascii;  // the term in an ASCII text
  ByteMap m_key_map{};
  FoldedPattern m_key;
  ByteMap m_alone_map{};
  FoldedPattern m_alone_pattern;
  FoldedPattern m_folded_pattern;
  mutable std::vector<std::string_view> m_seen;
  mutable std::string m_seen_last;
  mutable Joined m_joined;
  // The edges of the last occurrence found in a fold, and the characters beside it there.
  struct FoldEdges {
    bool valid = false;
    std::size_t start = 0, end = 0;
    char32_t before = 0, after = 0;  // 0: none
  };
  mutable FoldEdges m_fold_edges;
};

class UnicodeFolding final : public CaseFolding {
 public:
  UnicodeFolding(bool fold_case, const CaseFolding* case_sensitive)
      : m_fold_case(fold_case), m_case_sensitive(case_sensitive) {}
  std::unique_ptr<TermFinder> Prepare(std::string_view term) const override {
    return std::make_unique<UnicodeTermFinder>(term, m_fold_case);
  }
  std::string Fold(std::string_view term) const override {
    return m_fold_case ? FoldCaseUtf8(term) : NfcUtf8(term);
  }
  const CaseFolding& CaseSensitive() const override {
    return m_case_sensitive ? *m_case_sensitive : *this;
  }

 private:
  bool m_fold_case;
  const CaseFolding* m_case_sensitive;
};

const CaseFolding& Utf8ExactCase() {
  static const UnicodeFolding folding(false, nullptr);
  return folding;
}

}  // namespace

const CaseFolding& Utf8CaseFolding() {
  static const UnicodeFolding folding(true, &Utf8ExactCase());
  return folding;
}

const CaseFolding& CaseFoldingOf(CodePage code_page) {
  return code_page == CodePage::Utf8 ? Utf8CaseFolding() : Windows1252CaseFolding();
}

}  // namespace vellumkit
