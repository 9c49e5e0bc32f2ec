#pragma once

#include <cstddef>

#include "store/notes_table.h"

namespace vellumkit {

// Far above any real database: a file that would need more records than this is refused
// before it is read, so that a file opened by mistake cannot exhaust memory.
inline constexpr std::size_t kMaxDatabaseRecords = 1'000'000;

// What a load gives: the notes, and what the file said about them. The notes' code page is
// the table's (NotesTable::TextCodePage): what a strong file names, or the guess for a file
// that names none.
struct LoadedDatabase {
  NotesTable notes;
  // The version of the file's form: the strong form has had two, the others one.
  int version = 1;
};

}  // namespace vellumkit
