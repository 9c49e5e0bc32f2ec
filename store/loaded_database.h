#pragma once

#include <cstddef>

#include "base/code_page.h"
#include "store/notes_table.h"

namespace vellumkit {

// Far above any real database: a file that would need more records than this is refused
// before it is read, so that a file opened by mistake cannot exhaust memory.
inline constexpr std::size_t kMaxDatabaseRecords = 1'000'000;

// What a load gives: the notes, and what the file said about them.
struct LoadedDatabase {
  NotesTable notes;
  // The code page of the notes' text: what a strong file names, Windows-1252 for the rest.
  CodePage code_page = CodePage::Windows1252;
  // The version of the file's form: the strong form has had two, the others one.
  int version = 1;
};

}  // namespace vellumkit
