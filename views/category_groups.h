#pragma once

#include <string>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// One category of the tree with the list rows (counted from 1) of its notes, in list order.
struct CategoryGroup {
  std::string text;  // as the first row that has it writes it, trimmed
  std::vector<int> rows;
};

// Groups the rows of the note list by category, compared in lower case (in a UTF-8 table,
// folded as FoldCaseUtf8 folds them); the groups are in ascending order of their texts without
// regard to case (an empty category first).
// `row_notes[r - 1]` is the table index of row r.
std::vector<CategoryGroup> GroupByCategory(const NotesTable& table,
                                           const std::vector<std::size_t>& row_notes);

}  // namespace vellumkit
