#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/case_folding.h"
#include "search/search_text.h"
#include "store/notes_table.h"

namespace vellumkit {

// The characters that may stand in a word, for the whole-word test. Empty: no character is
// part of a word, so every occurrence stands alone.
class WordCharacters {
 public:
  explicit WordCharacters(std::string_view characters);
  bool Contains(char c) const { return m_in_word[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> m_in_word{};
};

inline constexpr std::string_view kDefaultWordCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

// The one term that shows every note instead of searching: exactly these bytes.
inline bool IsShowAllTerm(std::string_view term) { return term == "..all"; }

struct SearchOptions {
  bool case_sensitive = false;
  bool whole_words = false;
  bool allow_and_or = true;
  int mode = 3;  // 3 the whole term as one string, 2 all terms, 1 any term; others match nothing
};

// A search term made ready for comparing: folded to lower case unless the search is case
// sensitive, its connectives " and " / " or " taken out, split into terms.
struct SearchQuery {
  int mode;                        // as the connectives leave it
  std::vector<std::string> terms;  // mode 3: the one whole term
};
// The term is folded by `folding` (the database's code page's), or as `folding` compares when
// letter case counts.
SearchQuery PrepareQuery(std::string_view term, const SearchOptions& options,
                         const CaseFolding& folding = Windows1252CaseFolding());

// The 1-based position in `text` of the first occurrence of `term` that passes the
// whole-word test when `whole_words`, or 0: the term is searched from the start, and after
// each occurrence that fails the test, again from that occurrence's end. An empty term
// stands at the start of any non-empty text; it has no edges for the whole-word test to look
// at.
std::size_t INSTRW(const SearchText& text, const TermFinder& term, bool whole_words,
                   const WordCharacters& word_characters);

// A mode that matches no note.
inline constexpr int kMatchNothing = 0;

// Marks every note (1 to the upper bound) in view ("1") or out of it ("-"), and returns how
// many are in view: each note's RecordText is searched for the terms with INSTRW, through
// `folding` (the database's code page's), or as it compares when the search is case
// sensitive.
std::size_t MarkMatchingNotes(NotesTable& table, const SearchQuery& query,
                              const SearchOptions& options, const WordCharacters& word_characters,
                              const CaseFolding& folding = Windows1252CaseFolding());

}  // namespace vellumkit
