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

// How many records a plain file holds: one more than its separators. `consumed` as below.
std::size_t CountPlainRecords(std::string_view content,
                              const std::function<void(std::size_t)>& consumed = {});

// What a plain load had to leave out: lines longer than the fields they go into were cut at
// the width, so a save of the table would not give those ends back. A file this program
// wrote never has such lines; a text file that is no database has them.
struct PlainLoadReport {
  std::size_t cut_fields = 0;
};

// Reads the plain form. `consumed`, when given, is told now and then how far the reading
// has come, so the caller can release the pages of a mapped file behind it; `report`, when
// given, counts the fields that were cut; `records`, when not 0, is what CountPlainRecords
// gave for `content`, which saves counting it again.
NotesTable ParsePlainDatabase(std::string_view content,
                              const std::function<void(std::size_t)>& consumed = {},
                              PlainLoadReport* report = nullptr, std::size_t records = 0);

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
