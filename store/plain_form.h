#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/notes_table.h"

namespace vellumkit {

// The line that stands between two records of the plain form.
inline constexpr std::string_view kRecordSeparator = "++--;;\r\n";

// A note's text as the plain form keeps it: without the spaces, CR and LF at its end.
std::string_view TrimTextEnd(std::string_view text);

// How many records a plain file holds: one more than its separators.
std::size_t CountPlainRecords(std::string_view content);

// What a plain load had to leave out: lines longer than the fields they go into were cut at
// the width, so a save of the table would not give those ends back. A file this program
// wrote never has such lines; a text file that is no database has them.
struct PlainLoadReport {
  std::size_t cut_fields = 0;
};

// How a plain load goes about its work.
struct PlainLoad {
  // Told now and then, from whichever thread read them, that the bytes from `from` to `to`
  // are read, so that the caller can let go of those pages of a mapped file. With one part
  // the ranges come in order and, together, cover the whole content.
  std::function<void(std::size_t from, std::size_t to)> read;
  // A large content is cut at separators into up to this many parts, read at once; the
  // table is the same as one part gives.
  std::size_t threads = 1;
  // The smallest part read on a thread of its own: below it, starting the thread and joining
  // the tables costs more than the thread gains. A process just started spends most of a
  // load's time on memory it touches first, so a file of 4 MiB (some 9,000 notes) is read
  // on two cores already: the start-up waits for its notes.
  std::size_t smallest_part = std::size_t{2} << 20;
  // A load stops once it holds more than this many records: a table of more means the
  // content holds more.
  std::size_t max_records = static_cast<std::size_t>(-1);
  // Asked before each large step of the table's growth (see LoadMemoryCheck).
  MemoryCheck fits_in_memory = FitsIntoAvailableMemory;
};

// Into how many parts a load of `size` bytes is cut.
std::size_t PlainLoadParts(std::size_t size, const PlainLoad& how);

// Reads the plain form; `report`, when given, counts the fields that were cut. Throws
// std::bad_alloc when the table does not fit into memory (see LoadMemoryCheck).
NotesTable ParsePlainDatabase(std::string_view content, const PlainLoad& how = {},
                              PlainLoadReport* report = nullptr);

// Writes the plain form piece by piece to `write`.
void FormatPlainDatabase(const NotesTable& table,
                         const std::function<void(std::string_view)>& write);
std::string FormatPlainDatabase(const NotesTable& table);

// A note that the next plain load would split or shift: the plain form cannot hold it.
struct PlainFormProblem {
  std::size_t index;
  std::string reason;
};
std::optional<PlainFormProblem> FindPlainFormProblem(const NotesTable& table);
// Why the next plain load would split or shift the note at `index`; nothing when it would not.
std::optional<std::string> PlainFormProblemOf(const NotesTable& table, std::size_t index);

}  // namespace vellumkit
