#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "store/notes_table.h"

namespace vellumkit {

// The first byte of an encrypted database file.
inline constexpr char kEncryptedMarker = 0x07;

// How many records an encrypted file holds whose records take `image_size` bytes (the file
// less its marker). A damaged file's last record counts when at least half of it is there.
std::size_t EncryptedRecordCount(std::uint64_t image_size);

// The error for a file too short to hold even the placeholder; `name` says which file.
Error DamagedFileError(std::string_view name);

// Gives the next `size` bytes of an image, or why it cannot.
using ImageReader = std::function<Status(char* into, std::size_t size)>;

// Loads the records of an image of `image_size` bytes (the file less its marker), read in
// order through `read` and deciphered piece by piece. A table of no record means a damaged
// file; whatever the image lacks of the last record becomes spaces. Unless `open_anyway`,
// a record that this program could never have written gives ErrorKind::WrongPassword.
// `fits_in_memory` is asked before each large step of the table's growth.
Result<NotesTable> LoadEncryptedRecords(std::uint64_t image_size, const ImageReader& read,
                                        std::string_view key, bool open_anyway,
                                        MemoryCheck fits_in_memory = FitsIntoAvailableMemory);

// The whole load of an image already in memory.
Result<NotesTable> DecodeEncryptedDatabase(std::string_view image, std::string_view key,
                                           bool open_anyway,
                                           MemoryCheck fits_in_memory = FitsIntoAvailableMemory);

// Writes the marker and the enciphered records piece by piece to `write`.
void FormatEncryptedDatabase(const NotesTable& table, std::string_view key,
                             const std::function<void(std::string_view)>& write);
std::string FormatEncryptedDatabase(const NotesTable& table, std::string_view key);

}  // namespace vellumkit
