#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
SearchQuery PrepareQuery(std::string_view term, const SearchOptions& options);

// The 1-based position of the first occurrence of `term` in `text` that passes the
// whole-word test when `whole_words`, or 0. An empty term stands at the start of any
// non-empty text; it has no edges for the whole-word test to look at.
std::size_t INSTRW(std::string_view text, std::string_view term, bool whole_words,
                   const WordCharacters& word_characters);

bool NoteMatches(std::string_view record_text, const SearchQuery& query, bool whole_words,
                 const WordCharacters& word_characters);

struct SearchTexts;

// Marks every note (1 to the upper bound) in view ("1") or out of it ("-"), and returns how
// many are in view. `texts` are the table's searchable texts, folded unless the search is
// case sensitive; without them they are made for this one search.
// A mode that matches no note.
inline constexpr int kMatchNothing = 0;

std::size_t MarkMatchingNotes(NotesTable& table, const SearchQuery& query,
                              const SearchOptions& options, const WordCharacters& word_characters,
                              const SearchTexts* texts = nullptr);

}  // namespace vellumkit
