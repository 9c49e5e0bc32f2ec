#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// What a note is searched in: name, category, date stamp and text, each trimmed and joined
// by blanks when not empty, then `separator` and the note's index.
std::string RecordText(const NotesTable& table, std::size_t index, std::string_view separator);
// The same text added to the end of `text`.
void AppendRecordText(std::string& text, const NotesTable& table, std::size_t index,
                      std::string_view separator);

// The searchable text of every note, one after the other in one buffer, folded to lower
// case or not. Searching it is one pass over the notes' real content, not over the spaces
// that fill their fields.
struct SearchTexts {
  std::string buffer;
  // starts[i - 1] is where note i's text begins; the last entry is the buffer's end. Between
  // two texts stands one separating byte, which no match may cross.
  std::vector<std::size_t> starts;
  bool folded = false;
  std::uint64_t revision = 0;
};

SearchTexts BuildSearchTexts(const NotesTable& table, bool folded);

// Keeps the texts of the last table searched, until its notes change.
class SearchTextCache {
 public:
  const SearchTexts& For(const NotesTable& table, bool folded);

 private:
  SearchTexts m_texts[2];  // plain, folded
};

}  // namespace vellumkit
