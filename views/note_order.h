#pragma once

#include <cstddef>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// Sorts the notes 1 to the upper bound by name, descending when `descending`: names are
// compared as their whole 50-byte fields, filling spaces included, in lower case, as unsigned
// bytes, and notes of equal names keep their order. The names of a UTF-8 table are folded as
// FoldCaseUtf8 folds them, whose bytes are in the order of their code points. The placeholder stays
// first. Returns the new index of the note that was at `followed` (0 stays 0), so that the current
// note can be found again.
std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed);

}  // namespace vellumkit
