#include "search/unicode_folding.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "search/folded_scan.h"
#include "search/search_engine.h"

namespace vellumkit {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kNone = std::string_view::npos;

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

// Whether every byte is ASCII: 64 at a time where the processor has SSE2, else eight.
bool AllAscii(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 64 <= text.size(); at += 64) {
    const auto* bytes = reinterpret_cast<const __m128i*>(text.data() + at);
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_loadu_si128(bytes), _mm_loadu_si128(bytes + 1)),
                     _mm_or_si128(_mm_loadu_si128(bytes + 2), _mm_loadu_si128(bytes + 3)));
    if (_mm_movemask_epi8(any) != 0) return false;
  }
#endif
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

// One character of a folded term. A text holds it where it lies as one of its forms (of the
// same length in UTF-8, byte for byte in place), unless the text holds one of its other
// forms: a character whose fold holds it among others, or a mark it may be written with.
struct TermCharacter {
  char32_t c;
  std::size_t start;   // in the folded term
  std::size_t length;  // in bytes
  bool direct;         // none of the above: a text may hold it otherwise than in its fold
  std::vector<std::string> forms;
  std::vector<char32_t> others;
};

// Whether a text holds one of some characters: their first bytes are looked for 16 places at
// a time where they are few, then the first two bytes and the character where one stands.
class CharacterSet {
 public:
  void Add(char32_t c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    if (bytes.size() < 2) return;  // an ASCII character is a form of its own of none
    m_stops.pairs.set(Prefix(bytes.data()));
    m_characters.push_back(c);
    const auto lead = static_cast<unsigned char>(bytes[0]);
    m_stops.least = std::min(m_stops.least, lead);
    if (std::find(m_leads.begin(), m_leads.end(), lead) == m_leads.end()) m_leads.push_back(lead);
#if defined(__SSE2__)
    for (std::size_t k = 0; k < 4; ++k) {
      m_lead_lanes[k] = _mm_set1_epi8(static_cast<char>(m_leads[std::min(k, m_leads.size() - 1)]));
    }
#endif
  }
  bool Empty() const { return m_characters.empty(); }
  // Where a scan stops for them: at their first two bytes.
  const StopBytes& Stops() const { return m_stops; }
  // Whether one of the characters starts at byte `at`.
  bool HeldAt(std::string_view text, std::size_t at) const {
    if (at + 1 >= text.size() || !m_stops.pairs.test(Prefix(text.data() + at))) return false;
    const auto c = DecodeUtf8At(text, at);
    return c &&
           std::find(m_characters.begin(), m_characters.end(), c->code_point) != m_characters.end();
  }
  bool HeldIn(std::string_view text) const {
    if (m_characters.empty()) return false;
    const std::size_t size = text.size();
    std::size_t at = 0;
#if defined(__SSE2__)
    if (m_leads.size() <= 4) {
      const __m128i(&leads)[4] = m_lead_lanes;
      for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, leads[0]), _mm_cmpeq_epi8(bytes, leads[1])),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, leads[2]), _mm_cmpeq_epi8(bytes, leads[3])));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
             mask &= mask - 1) {
          if (HeldAt(text, at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
        }
      }
    }
#endif
    for (; at < size; ++at) {
      if (static_cast<unsigned char>(text[at]) >= 0xC0 && HeldAt(text, at)) return true;
    }
    return false;
  }

 private:
  static std::size_t Prefix(const char* bytes) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[0])) << 8 |
           static_cast<unsigned char>(bytes[1]);
  }
  StopBytes m_stops;  // the characters' first two bytes
  std::vector<char32_t> m_characters;
  std::vector<unsigned char> m_leads;
#if defined(__SSE2__)
  __m128i m_lead_lanes[4];  // the first of m_leads again where there are fewer than four
#endif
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

// Mapped bytes to look for. A pattern that starts with the first byte of a character beyond
// ASCII, which most characters of its script share, is looked for from its second byte on,
// which tells the characters apart, and the first byte checked where that stands.
struct Scan {
  FoldedPattern rest;
  int lead = -1;  // the first byte, when the rest is looked for
};

Scan ScanOf(const std::string& mapped, const ByteMap& map) {
  if (mapped.size() >= 2 && static_cast<unsigned char>(mapped[0]) >= 0xC0) {
    return {PatternOf(mapped.substr(1), map), static_cast<unsigned char>(mapped[0])};
  }
  return {PatternOf(mapped, map), -1};
}

std::size_t FindScan(const Scan& scan, std::string_view text, std::size_t from,
                     const ByteMap& map) {
  if (scan.lead < 0) return FindFolded(scan.rest, text, from, map);
  for (std::size_t at = FindFolded(scan.rest, text, from + 1, map); at != std::string_view::npos;
       at = FindFolded(scan.rest, text, at + 1, map)) {
    if (map[static_cast<unsigned char>(text[at - 1])] == scan.lead) return at - 1;
  }
  return std::string_view::npos;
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
      TermCharacter character{c.code_point, at, c.length, false, {}, {}};
      const std::string_view own = std::string_view(m_term).substr(at, c.length);
      if (decoded && c.code_point != kReplacement) {
        if (!fold_case) {
          character.direct = StandsAloneInNfc(c.code_point);
          character.forms.emplace_back(own);
        } else if (FoldsOnItsOwn(c.code_point)) {
          character.direct = true;
          for (const char32_t form : CharactersFoldingTo(c.code_point)) {
            std::string bytes;
            AppendUtf8(bytes, form);
            if (bytes.size() == own.size() && FoldsOnItsOwn(form) && FoldedCharacter(form) == own) {
              character.forms.push_back(std::move(bytes));
            }
          }
          character.others = OtherFormsOf(c.code_point);
        }
      }
      for (const char32_t other : character.others) m_others.Add(other);
      m_characters.push_back(std::move(character));
      at += c.length;
    }
    m_direct =
        !m_characters.empty() && std::all_of(m_characters.begin(), m_characters.end(),
                                             [](const TermCharacter& c) { return c.direct; });
    m_ascii_term = AllAscii(m_term);
    if (m_ascii_term) m_ascii = ByteTermFinderOf(m_term, m_ascii_map);
    m_ascii_direct = m_direct && m_ascii_term;
    if (m_ascii_direct) {
      m_ascii_pattern = PatternOf(m_term, m_ascii_map);
      for (const char c : m_term) m_in_term[static_cast<unsigned char>(c)] = true;
    }
    MakeKey();
    if (m_direct) {
      MergedBytes merged;
      for (const TermCharacter& c : m_characters) {
        merged.Merge(c, std::string_view(m_term).substr(c.start, c.length));
      }
      m_direct_map = merged.Map();
      m_direct_scan = ScanOf(MappedBytes(m_term, m_direct_map), m_direct_map);
    }
    if (!m_term.empty()) m_folded_pattern = PatternOf(m_term, m_same);
  }

  bool MayHold(std::string_view fields) const override {
    if (!m_has_key) return true;
    // An ASCII key: one pass finds it or the first bytes of another form of its characters.
    if (m_ascii_direct) {
      if (m_key_others.Empty()) return FindFolded(m_key.rest, fields, 0, m_key_map) != kNone;
      for (std::size_t at = 0;;) {
        bool stopped = false;
        at = FindFoldedOrStop(m_key.rest, fields, at, m_key_map, m_key_others.Stops(), stopped);
        if (at == kNone) return false;
        if (!stopped || m_key_others.HeldAt(fields, at)) return true;
        ++at;
      }
    }
    // The key is looked for first where most notes so far held it, the key without other
    // forms first where most did not: either way, most notes take one pass.
    const bool key_first = m_key_held * 2 > m_key_asked;
    if (!key_first && m_has_alone_key &&
        FindScan(m_alone_key, fields, 0, m_alone_key_map) == std::string_view::npos) {
      return false;
    }
    ++m_key_asked;
    if (FindScan(m_key, fields, 0, m_key_map) != std::string_view::npos) {
      ++m_key_held;
      return true;
    }
    if (key_first && m_has_alone_key &&
        FindScan(m_alone_key, fields, 0, m_alone_key_map) == std::string_view::npos) {
      return false;
    }
    return m_key_others.HeldIn(fields);
  }

  std::optional<Occurrence> Find(const SearchText& text, std::size_t from) const override {
    if (m_term.empty()) {
      if (from == 0 && text.size() > 0) return Occurrence{0, 0};
      return std::nullopt;
    }
    m_fold_edges.valid = false;
    if (m_ascii_direct) {
      bool fold = false;
      const auto found = FindAscii(text, from, fold);
      if (!fold) return found;
      Joined& joined = JoinedOf(text);
      JoinedBytes(joined, text);
      return FindFoldedCopy(joined, from);
    }
    Joined& joined = JoinedOf(text);
    if (m_direct && !joined.needs_fold) {
      std::optional<Occurrence> found;
      if (m_term.find(' ') == std::string::npos) {
        // Every piece but the joints (blanks) lies between blanks: no occurrence crosses one.
        for (std::size_t k = 0; k < text.PieceCount() && !found && !joined.needs_fold; ++k) {
          const std::string_view piece = text.Piece(k);
          const std::size_t start = text.PieceStart(k);
          if (start + piece.size() <= from) continue;
          found = FindDirect(piece, start, from > start ? from - start : 0, joined);
        }
      } else {
        found = FindDirect(JoinedBytes(joined, text), 0, from, joined);
      }
      // An occurrence through another form of a character would hold that form before this
      // one starts.
      if (!joined.needs_fold && !OthersBetween(text, from, found ? found->start : text.size())) {
        return found;
      }
    } else if (!m_direct) {
      if (!joined.ascii_known) {
        joined.ascii = true;
        for (std::size_t k = 0; k < text.PieceCount() && joined.ascii; ++k) {
          joined.ascii = AllAscii(text.Piece(k));
        }
        joined.ascii_known = true;
      }
      // Folded, an ASCII text is its bytes in ASCII lower case: searched where it lies.
      if (joined.ascii) {
        if (!m_ascii_term) return std::nullopt;
        return m_ascii->Find(text, from);
      }
    }
    JoinedBytes(joined, text);
    return FindFoldedCopy(joined, from);
  }

  // The first occurrence of an ASCII term at or after `from` where the text holds it as it
  // lies, or `fold` set where only the text's fold tells: where the text holds another form
  // of a character of the term before it, or a character that combines with its last one
  // follows it. Where no occurrence can cross into or out of a joint, the fields are scanned
  // at once for the term and the first bytes of the other forms together.
  std::optional<Occurrence> FindAscii(const SearchText& text, std::size_t from, bool& fold) const {
    const std::size_t m = m_term.size();
    if (!text.FieldsHoldEveryOccurrence(
            [this](unsigned char c) { return m_in_term[m_ascii_map[c]]; })) {
      const auto found = m_ascii->Find(text, from);
      fold = OthersBetween(text, from, found ? found->start : text.size()) ||
             (found && !AloneAt(text, found->end));
      return found;
    }
    const std::string_view fields = text.Fields();
    const bool stops = !m_others.Empty();
    for (std::size_t at = text.FieldsOffset(from);; ++at) {
      bool stopped = false;
      at = stops ? FindFoldedOrStop(m_ascii_pattern, fields, at, m_ascii_map, m_others.Stops(),
                                    stopped)
                 : FindFolded(m_ascii_pattern, fields, at, m_ascii_map);
      if (at == kNone) break;
      if (stopped) {
        // A stop shares its first two bytes with another form: it may still be none.
        if (m_others.HeldAt(fields, at)) {
          fold = true;
          return std::nullopt;
        }
        continue;
      }
      if (const auto place = text.PlaceInFields(at, m)) {
        const std::size_t end = place->start + m;
        // The piece's end is a joint's start, which stands alone.
        if (end < place->piece_end && !AloneAt(text, end)) {
          fold = true;
          return std::nullopt;
        }
        return Occurrence{place->start, end};
      }
    }
    // The note's number, in ASCII digits after a joint.
    const std::size_t last = text.PieceCount() - 1;
    const std::size_t digits = text.PieceStart(last);
    const std::size_t found = FindFolded(m_ascii_pattern, text.Piece(last),
                                         from > digits ? from - digits : 0, m_ascii_map);
    if (found == kNone) return std::nullopt;
    return Occurrence{digits + found, digits + found + m};
  }

  // Whether the character at byte `at` of the text, if any, folds on its own: it does not
  // combine with the one before.
  static bool AloneAt(const SearchText& text, std::size_t at) {
    if (at >= text.size() || static_cast<unsigned char>(text.At(at)) < 0x80) return true;
    char around[4];
    const std::size_t last = std::min(text.size(), at + sizeof around);
    for (std::size_t i = at; i < last; ++i) around[i - at] = text.At(i);
    const auto c = DecodeUtf8At(std::string_view(around, last - at), 0);
    return !c || FoldsOnItsOwn(c->code_point);
  }

  // Whether the text holds another form of a character of the term from byte `from` to
  // `until`.
  bool OthersBetween(const SearchText& text, std::size_t from, std::size_t until) const {
    if (m_others.Empty()) return false;
    for (std::size_t k = 0; k < text.PieceCount(); ++k) {
      const std::string_view piece = text.Piece(k);
      const std::size_t start = text.PieceStart(k);
      if (start >= until) break;
      if (start + piece.size() <= from) continue;
      // A character that starts before `until` is read whole.
      const std::size_t first = from > start ? from - start : 0;
      const std::size_t last = std::min(piece.size(), until - start + 3);
      if (m_others.HeldIn(piece.substr(first, last - first))) return true;
    }
    return false;
  }

  bool WordBefore(const SearchText& text, std::size_t at,
                  const WordCharacters& words) const override {
    if (m_fold_edges.valid && at == m_fold_edges.start) {
      return m_fold_edges.before != 0 && IsWord(m_fold_edges.before, false, words);
    }
    if (const auto byte = static_cast<unsigned char>(text.At(at - 1)); byte < 0x80) {
      return IsWord(byte, false, words);
    }
    char around[4];
    const std::size_t first = at >= sizeof around ? at - sizeof around : 0;
    for (std::size_t i = first; i < at; ++i) around[i - first] = text.At(i);
    const auto c = DecodeUtf8Before(std::string_view(around, at - first), at - first);
    return IsWord(c ? c->code_point : kReplacement, !c, words);
  }
  bool WordAt(const SearchText& text, std::size_t at, const WordCharacters& words) const override {
    if (m_fold_edges.valid && at == m_fold_edges.end) {
      return m_fold_edges.after != 0 && IsWord(m_fold_edges.after, false, words);
    }
    if (const auto byte = static_cast<unsigned char>(text.At(at)); byte < 0x80) {
      return IsWord(byte, false, words);
    }
    char around[4];
    const std::size_t last = std::min(text.size(), at + sizeof around);
    for (std::size_t i = at; i < last; ++i) around[i - at] = text.At(i);
    const auto c = DecodeUtf8At(std::string_view(around, last - at), 0);
    return IsWord(c ? c->code_point : kReplacement, !c, words);
  }

 private:
  // A text's pieces joined, and its fold with where each folded byte came from, made once for
  // the text a search looks at.
  struct Joined {
    std::string bytes;
    bool bytes_made = false;
    bool ascii_known = false;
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
  // field, as forms of its characters unless the text holds other forms of them: the longest
  // run of direct characters without a blank (the joints are blanks), unless that is digits
  // only, which the note's number may hold too.
  void MakeKey() {
    const auto longest = [&](bool alone, std::size_t& first, std::size_t& count) {
      const auto usable = [&](const TermCharacter& c) {
        return c.direct && c.c != ' ' && (!alone || c.others.empty());
      };
      first = count = 0;
      for (std::size_t k = 0; k < m_characters.size();) {
        if (!usable(m_characters[k])) {
          ++k;
          continue;
        }
        std::size_t end = k;
        while (end < m_characters.size() && usable(m_characters[end])) ++end;
        const std::size_t start = m_characters[k].start;
        const std::size_t length =
            m_characters[end - 1].start + m_characters[end - 1].length - start;
        const std::string_view run = std::string_view(m_term).substr(start, length);
        if (end - k > count && !std::all_of(run.begin(), run.end(), IsDigit)) {
          first = k;
          count = end - k;
        }
        k = end;
      }
    };
    const auto make = [&](std::size_t first, std::size_t count, ByteMap& map, Scan& scan,
                          CharacterSet* others) {
      MergedBytes merged;
      std::string key;
      for (std::size_t k = first; k < first + count; ++k) {
        const TermCharacter& c = m_characters[k];
        const std::string_view own = std::string_view(m_term).substr(c.start, c.length);
        merged.Merge(c, own);
        key += own;
        if (others) {
          for (const char32_t other : c.others) others->Add(other);
        }
      }
      map = merged.Map();
      scan = ScanOf(MappedBytes(key, map), map);
    };
    std::size_t first, count, alone_first, alone_count;
    longest(false, first, count);
    longest(true, alone_first, alone_count);
    if (count > 0) {
      make(first, count, m_key_map, m_key, &m_key_others);
      m_has_key = true;
    }
    // Worth a pass of its own only where the whole key has other forms.
    if (alone_count > 0 && !m_key_others.Empty()) {
      make(alone_first, alone_count, m_alone_key_map, m_alone_key, nullptr);
      m_has_alone_key = true;
    }
  }

  Joined& JoinedOf(const SearchText& text) const {
    if (!SameText(text)) {
      m_seen.clear();
      for (std::size_t k = 0; k < text.PieceCount(); ++k) m_seen.push_back(text.Piece(k));
      m_joined.ascii_known = false;
      m_seen_last = std::string(text.Piece(text.PieceCount() - 1));
      // The text is copied only to be folded.
      m_joined.bytes_made = false;
      m_joined.needs_fold = false;
      m_joined.folded_made = false;
    }
    return m_joined;
  }

  // The text's bytes, joined.
  std::string_view JoinedBytes(Joined& joined, const SearchText& text) const {
    if (!joined.bytes_made) {
      joined.bytes.clear();
      for (std::size_t k = 0; k < text.PieceCount(); ++k) joined.bytes += text.Piece(k);
      joined.bytes_made = true;
    }
    return joined.bytes;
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

  // An occurrence of a term whose characters are all direct, in the bytes of a text that holds
  // none of their other forms, as they lie: each place where the merged bytes match holds it
  // when each of its characters folds to the term's. Where a character that combines with the
  // one before follows, the fold may differ there, and the text is searched in its fold
  // instead (needs_fold).
  std::optional<Occurrence> FindDirect(std::string_view bytes, std::size_t base, std::size_t from,
                                       Joined& joined) const {
    const std::size_t m = m_term.size();
    for (std::size_t at = FindScan(m_direct_scan, bytes, from, m_direct_map);
         at != std::string_view::npos; at = FindScan(m_direct_scan, bytes, at + 1, m_direct_map)) {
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
          joined.needs_fold = true;
          return std::nullopt;
        }
      }
      return Occurrence{base + at, base + at + m};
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
      if (!first && end == at + 1) {
        AppendUtf8(stretch_fold, kReplacement);
      } else if (first && end == at + first->length &&
                 (m_fold_case || FoldsOnItsOwn(first->code_point))) {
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
  bool m_direct = false;
  CharacterSet m_others;  // of every character of the term
  bool m_ascii_term = false;
  std::unique_ptr<TermFinder> m_ascii;  // the term in an ASCII text
  // An ASCII term of direct characters: found where the text holds it, in ASCII letter case.
  bool m_ascii_direct = false;
  FoldedPattern m_ascii_pattern;
  std::array<bool, 256> m_in_term{};
  ByteMap m_key_map{};
  bool m_has_key = false;
  Scan m_key;
  mutable std::size_t m_key_asked = 0;  // notes whose fields were searched for the key
  mutable std::size_t m_key_held = 0;   // and those that held it
  // The longest run of characters that have no other forms: a note whose fields do not hold
  // it can hold the term in no form.
  bool m_has_alone_key = false;
  ByteMap m_alone_key_map{};
  Scan m_alone_key;
  CharacterSet m_key_others;
  ByteMap m_direct_map{};
  Scan m_direct_scan;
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
