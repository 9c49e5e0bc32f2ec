#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/memory_check.h"
#include "base/result.h"
#include "store/database_form.h"
#include "store/loaded_database.h"
#include "store/notes_table.h"
#include "store/plain_form.h"
#include "store/strong_form.h"

namespace vellumkit {

struct DatabaseFileInfo {
  DatabaseForm form;
  std::uint64_t size;
};

// The check that every load makes, the program's and vellumkit-cli's alike, before it reads
// any note: the file's form by its first bytes (FormOfFile) and its size. ErrorKind::NotFound
// when there is no file at `path`; ErrorKind::Damaged for a file whose enciphered form shows
// damage before any password is tried: a mark changed or cut (a damaged encrypted database,
// never plain notes), or what DamageSeenWithoutPassword finds.
Result<DatabaseFileInfo> ProbeDatabaseFile(const std::string& path);

// The check of a plain load: a file with lines longer than the fields they went into is not
// laid out as a database (ErrorKind::NotADatabase), since a save would lose their ends.
std::optional<Error> PlainLayoutProblem(const std::string& path, const PlainLoadReport& report);

// Each read gives, in `content_hash` when asked, the ContentHash of the file's bytes as it read
// them, and each write that of the bytes it wrote: the file's stamp without reading it again.
//
// `report`, when given, says what the load had to cut (see PlainLoadReport). Each read asks
// `fits_in_memory` before each large step of its table's growth (see LoadMemoryCheck), and
// each write makes its system calls through `calls`.
Result<NotesTable> ReadPlainDatabase(const std::string& path, PlainLoadReport* report = nullptr,
                                     std::uint64_t* content_hash = nullptr,
                                     MemoryCheck fits_in_memory = FitsIntoAvailableMemory);
Result<NotesTable> ReadEncryptedDatabase(const std::string& path, std::string_view key,
                                         bool open_anyway, std::uint64_t* content_hash = nullptr,
                                         MemoryCheck fits_in_memory = FitsIntoAvailableMemory);
// The strong form, either version, with the key derived from `password` or given by `key`.
Result<LoadedDatabase> ReadStrongDatabase(const std::string& path, std::string_view password,
                                          std::uint64_t* content_hash = nullptr,
                                          MemoryCheck fits_in_memory = FitsIntoAvailableMemory);
Result<LoadedDatabase> ReadStrongDatabase(const std::string& path, const StrongKeySource& key,
                                          std::uint64_t* content_hash = nullptr,
                                          MemoryCheck fits_in_memory = FitsIntoAvailableMemory);
// The damage an enciphered file shows before any password is tried (too short, a size no
// save gives, a changed header), so that nobody is asked for the password of a file that
// cannot be opened whatever it is; nothing when only the password can tell more.
std::optional<Error> DamageSeenWithoutPassword(const std::string& path, DatabaseForm form,
                                               std::uint64_t size);

// A file of the given form; `open_anyway` is for the classic cipher only (the strong form
// cannot be read with a wrong password at all).
Result<LoadedDatabase> ReadDatabase(const std::string& path, DatabaseForm form,
                                    std::string_view password, bool open_anyway = false,
                                    std::uint64_t* content_hash = nullptr,
                                    MemoryCheck fits_in_memory = FitsIntoAvailableMemory);

// Whether the table can be written in the chosen form: both enciphered forms need a
// password, and the plain form refuses a table holding a note that its next load would split
// or shift.
Status CanWriteDatabase(const NotesTable& table, DatabaseForm form, std::string_view password);

// The whole file in the chosen form, piece by piece to `write`; check CanWriteDatabase first.
// The strong form first derives a key with a fresh salt, which fails when the memory for it
// cannot be had; then nothing is written.
Status FormatDatabase(const NotesTable& table, DatabaseForm form, std::string_view password,
                      const std::function<void(std::string_view)>& write);

// Writes the whole table in the chosen form, atomically, when CanWriteDatabase allows it.
// `strong_key`, when given, receives the key a save in the strong form derived.
Status WriteDatabase(const std::string& path, const NotesTable& table, DatabaseForm form,
                     std::string_view password, std::uint64_t* content_hash = nullptr,
                     std::optional<StrongKey>* strong_key = nullptr,
                     const FileSystemCalls& calls = SystemFileCalls());
// The strong form, in the version saves write, under a key derived already.
Status WriteStrongDatabase(const std::string& path, const NotesTable& table, const StrongKey& key,
                           std::uint64_t* content_hash = nullptr,
                           const FileSystemCalls& calls = SystemFileCalls());

}  // namespace vellumkit
