#pragma once

#include <optional>

#include "base/result.h"
#include "store/note_import.h"

namespace vellumkit::fuzzing {

// The table of the one note a reader gave, imported into a new Windows-1252 database;
// nothing when the reader gave none or the note does not fit.
inline std::optional<NotesTable> TableOfImported(const Result<OutsideNote>& note) {
  if (!note) return std::nullopt;
  NotesTable table = NotesTable::Empty();
  NoteImport import(table, {CodePage::Windows1252, false, "2020-01-01 00:00:00"});
  import.Add("fuzzed", note.Value());
  if (!import.Problems().empty()) return std::nullopt;
  return table;
}

}  // namespace vellumkit::fuzzing
