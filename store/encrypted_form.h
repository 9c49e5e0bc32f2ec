#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/notes_table.h"
#include "store/result.h"

namespace vellumkit {

// The first byte of an encrypted database file.
inline constexpr char kEncryptedMarker = 0x07;

// How many records an encrypted file holds whose records take `image_size` bytes (the file
// less its marker). A damaged file's last record counts when at least half of it is there.
std::size_t EncryptedRecordCount(std::uint64_t image_size);

// The error for a file too short to hold even the placeholder; `name` says which file.
Error DamagedFileError(std::string_view name);

// Completes a table whose bytes hold the first `image_size` deciphered bytes of an image:
// whatever the image lacks of the last record becomes spaces. An empty table means a damaged
// file. Unless `open_anyway`, records that this program could never have written give
// ErrorKind::WrongPassword.
Status CompleteEncryptedLoad(NotesTable& table, std::uint64_t image_size, bool open_anyway);

// The whole load of an image already in memory.
Result<NotesTable> DecodeEncryptedDatabase(std::string_view image, std::string_view key,
                                           bool open_anyway);

// The index of the first record whose deciphered bytes no save of this program can produce,
// looking only at the first `present_bytes` of the image.
std::optional<std::size_t> FindMisshapenRecord(const NotesTable& table,
                                               std::uint64_t present_bytes);

// Writes the marker and the enciphered records piece by piece to `write`.
void FormatEncryptedDatabase(const NotesTable& table, std::string_view key,
                             const std::function<void(std::string_view)>& write);
std::string FormatEncryptedDatabase(const NotesTable& table, std::string_view key);

}  // namespace vellumkit
