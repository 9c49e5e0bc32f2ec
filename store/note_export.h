#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/code_page.h"
#include "base/result.h"
#include "store/notes_table.h"

namespace vellumkit {

// The notes of a table, 1 to the last in table order, in the forms other tools read. Text
// leaves the database's code page as UTF-8.

// JSON Lines: for each note one line holding one object with the members number, name,
// category, date, in_view and text. Each field is given as the table stores it (up to its
// last byte that is not a space), so that an import gives back the same bytes.
void FormatJsonLines(const NotesTable& table, CodePage code_page,
                     const std::function<void(std::string_view)>& write);

// CSV as RFC 4180 describes it: a header line of the same six names, then one record per
// note, every field but the number quoted, each record ended by CR LF (those in a text stay
// inside its quotes).
void FormatCsv(const NotesTable& table, CodePage code_page,
               const std::function<void(std::string_view)>& write);

// The Markdown file of one note: a front matter block with its name, category and date
// stamp, then its text as the plain form keeps it, with LF line ends and a last LF.
std::string MarkdownFileOf(const NotesTable& table, std::size_t index, CodePage code_page);

// Makes a folder at `path` (which must not exist, or be empty) holding a folder for each
// category and in it a Markdown file for each of its notes; notes without a category lie at
// the top. The names come from FolderNames, and each file's time of last change is its
// note's date stamp. The folder appears whole or not at all (WriteFolderAtomically).
Status ExportMarkdownFolder(const NotesTable& table, const std::string& path, CodePage code_page,
                            const FileSystemCalls& calls = SystemFileCalls());

}  // namespace vellumkit
