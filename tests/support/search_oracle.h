#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "base/windows1252.h"
#include "search/search_engine.h"
#include "store/notes_table.h"

// The search as its rules put it, note by note over a joined, folded copy of each note's
// text: what the engine, which reads the notes where they lie, must agree with.
namespace vellumkit::testing {

// The searchable text of a note, joined.
inline std::string JoinedRecordText(const NotesTable& table, std::size_t index,
                                    std::string_view separator) {
  std::string text(table.Trimmed(index, NoteField::Name));
  for (NoteField field : {NoteField::Category, NoteField::Date, NoteField::Text}) {
    const std::string_view value = table.Trimmed(index, field);
    if (!value.empty()) text += " " + std::string(value);
  }
  char number[24];
  const auto written = std::to_chars(number, number + sizeof number, index);
  return text + std::string(separator) + std::string(number, written.ptr);
}

// INSTRW over a whole text, byte for byte.
inline std::size_t PlainInstrw(std::string_view text, std::string_view term, bool whole_words,
                               const WordCharacters& words) {
  if (term.empty()) return text.empty() ? 0 : 1;
  for (std::size_t at = text.find(term); at != std::string_view::npos;
       at = text.find(term, at + term.size())) {
    if (!whole_words) return at + 1;
    const bool left = at == 0 || !words.Contains(text[at - 1]);
    const std::size_t after = at + term.size();
    const bool right = after == text.size() || !words.Contains(text[after]);
    if (left && right) return at + 1;
  }
  return 0;
}

// Whether note `index` matches `query`: its text folded to lower case unless the search is
// case sensitive, each term looked up with INSTRW.
inline bool OracleMatches(const NotesTable& table, std::size_t index, const SearchQuery& query,
                          const SearchOptions& options, const WordCharacters& words) {
  std::string text = JoinedRecordText(table, index, " ");
  if (!options.case_sensitive) text = LowerCase1252(text);
  const auto found = [&](const std::string& term) {
    return PlainInstrw(text, term, options.whole_words, words) != 0;
  };
  switch (query.mode) {
    case 3:
    case 2:
      for (const std::string& term : query.terms) {
        if (!found(term)) return false;
      }
      return true;
    case 1:
      for (const std::string& term : query.terms) {
        if (found(term)) return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace vellumkit::testing
