#pragma once

#include <cstddef>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// Two names as stored, compared as their whole 50-byte fields, filling spaces included, in
// lower case, as unsigned bytes: -1 when a's is smaller, else +1 (never 0).
int CompareNamesAscending(std::string_view a, std::string_view b);
int CompareNamesDescending(std::string_view a, std::string_view b);

// Sorts the notes 1 to the upper bound by name, descending when `descending`; the
// placeholder stays first. Returns the new index of the note that was at `followed`
// (0 stays 0), so that the current note can be found again.
std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed);

}  // namespace vellumkit
