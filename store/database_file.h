#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/notes_table.h"
#include "store/result.h"

namespace vellumkit {

enum class DatabaseForm { Plain, Encrypted };

// Far above any real database: a file that would need more records than this is refused
// before it is read, so that a file opened by mistake cannot exhaust memory.
inline constexpr std::size_t kMaxDatabaseRecords = 1'000'000;

struct DatabaseFileInfo {
  DatabaseForm form;
  std::uint64_t size;
};

// Looks at a database file without reading it: its form, from its first byte, and its size.
// ErrorKind::NotFound when there is no file at `path`.
Result<DatabaseFileInfo> ProbeDatabaseFile(const std::string& path);

Result<NotesTable> ReadPlainDatabase(const std::string& path);
Result<NotesTable> ReadEncryptedDatabase(const std::string& path, std::string_view key,
                                         bool open_anyway);

// Whether the table can be written in the chosen form: the encrypted form needs a key, and
// the plain form refuses a table holding a note that its next load would split or shift.
Status CanWriteDatabase(const NotesTable& table, DatabaseForm form, std::string_view key);

// The whole file in the chosen form, piece by piece to `write`; check CanWriteDatabase first.
void FormatDatabase(const NotesTable& table, DatabaseForm form, std::string_view key,
                    const std::function<void(std::string_view)>& write);

// Writes the whole table in the chosen form, atomically, when CanWriteDatabase allows it.
Status WriteDatabase(const std::string& path, const NotesTable& table, DatabaseForm form,
                     std::string_view key);

}  // namespace vellumkit
