#pragma once

#include <random>
#include <string_view>

#include "store/notes_table.h"

namespace vellumkit {

// The six hand-written sample notes.
NotesTable SmallSampleDatabase();
// One thousand generated notes, each stamped `date`.
NotesTable LargeSampleDatabase(std::mt19937& random, std::string_view date);
// Sorts notes 1 to the upper bound by their complete record bytes, as unsigned values.
void SortByRecordBytes(NotesTable& table);

}  // namespace vellumkit
