#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "base/result.h"
#include "store/loaded_database.h"
#include "store/notes_table.h"
#include "store/strong_chunks.h"
#include "store/strong_key.h"

namespace vellumkit {

// The strong form of a database file: a header, then the notes enciphered and authenticated
// with XChaCha20-Poly1305 in chunks (libsodium's secretstream; see strong_chunks.h) under a key
// that Argon2id derives from the password. Every save writes version 2, which enciphers the
// notes as the table keeps them; version 1, which enciphered their fixed-width records padding
// and all (5136 bytes a note, NotesTable::CopyImage), still opens. The header of version 2,
// numbers little-endian:
//
//   offset size
//    0      9   kStrongMagic
//    9      1   version: 2
//   10      1   key derivation: 2, Argon2id version 1.3
//   11      4   Argon2id passes
//   15      8   Argon2id memory, in bytes
//   23     16   salt, fresh for every save
//   39      2   the notes' code page (CodePage: 1252 or 65001)
//   41      4   notes, the placeholder included
//   45      8   bytes of the notes
//   53     16   key check: BLAKE2b, keyed with the second half of the derived key, of bytes 0-52
//   69     16   checksum: BLAKE2b of bytes 0-68
//
// Version 1 has the same fields up to the salt, then the secretstream header of its one stream
// at 39, the key check at 63 (of bytes 0-62) and the checksum at 79 (of bytes 0-78); its notes
// are Windows-1252, and its size tells how many records it holds.
//
// The notes of version 2 follow one another, index 0 first, each as seven bytes: the lengths
// of Name, Category, Date and Node (a byte each) and of Text (two bytes), and the view mark (a
// space when it is blank); then the bytes of those five fields. A field's bytes end at its
// last byte that is not a space, as the table keeps it: the rest of its width is spaces.
//
// A wrong password fails the key check; a changed byte of the header fails the checksum; a file
// cut short or added to does not have the size that its header gives (version 1: that a number
// of records gives); a changed byte after the header fails a chunk, and a segment out of its
// place fails its number. So damage is never taken for a wrong password, nor the other way
// round. (A file rewritten on purpose, header and checksum alike, reads as one of another
// password.)
inline constexpr std::string_view kStrongMagic{"\x89VKSTRONG", 9};
// The version that saves write.
inline constexpr int kStrongVersion = 2;

// Where the parts of a header lie that differ between the versions.
struct StrongHeaderLayout {
  std::size_t key_check_at;
  std::size_t checksum_at;
  std::size_t size;
};
inline constexpr StrongHeaderLayout kStrongV1Layout{63, 79, 95};
inline constexpr StrongHeaderLayout kStrongV2Layout{53, 69, 85};
inline constexpr std::size_t kStrongV1StreamHeaderAt = 39;
inline constexpr std::size_t kStrongHeaderSize = kStrongV2Layout.size;

// What a note takes in version 2 besides its fields' bytes, and at most in all.
inline constexpr std::size_t kStrongNoteLeadSize = 7;
inline constexpr std::size_t kStrongNoteMostSize =
    kStrongNoteLeadSize + kRecordSize - NoteRecord::kInViewWidth;

// The size of a strong file whose notes take `content` bytes.
constexpr std::uint64_t StrongFileSize(std::uint64_t content) {
  return kStrongV2Layout.size + StrongSegmentsSize(content);
}
// The size of the strong file of version 1 of `records` records.
constexpr std::uint64_t StrongV1FileSize(std::uint64_t records) {
  return kStrongV1Layout.size + StrongStreamSize(records * kRecordSize);
}
// The largest strong file of `notes` notes, in either version.
constexpr std::uint64_t LargestStrongFileSize(std::uint64_t notes) {
  return StrongFileSize(notes * kStrongNoteMostSize);
}
static_assert(LargestStrongFileSize(1'000'000) >= StrongV1FileSize(1'000'000));
// How many records a strong file of version 1 of `file_size` bytes holds; nothing when no save
// gives a file that size (one cut short or with bytes added).
std::optional<std::size_t> StrongV1RecordCount(std::uint64_t file_size);
// The bytes that the notes of `table` take in version 2.
std::uint64_t StrongContentSize(const NotesTable& table);

// What a strong file's header says, checked as far as it can be without the password.
struct StrongHeader {
  int version = kStrongVersion;
  KdfParameters parameters{};
  CodePage code_page = CodePage::Windows1252;
  // The notes the file holds, the placeholder included.
  std::size_t notes = 0;
  // The bytes of its notes (of its records, in version 1), which the chunks encipher.
  std::uint64_t content_size = 0;
  // As read: the header of either version, whose size its layout gives.
  std::array<unsigned char, std::max(kStrongV1Layout.size, kStrongV2Layout.size)> bytes{};
};

// Reads the header of a strong file of `file_size` bytes from `read`. `name` says which file
// in the messages. ErrorKind::Damaged for a file changed, cut short or added to, or whose
// header asks for limits outside those accepted or names a code page this program does not
// know; TooLarge for more notes than kMaxDatabaseRecords.
Result<StrongHeader> ReadStrongHeader(std::uint64_t file_size, const ByteSource& read,
                                      std::string_view name);
// Reads the notes that follow `header` from `read`, asking `key` for the key of the parameters
// it names. ErrorKind::Damaged for notes changed, cut short or added to; WrongPassword when the
// key does not fit; OutOfMemory when the table does not fit (`fits_in_memory` is asked before
// each large step of its growth).
Result<LoadedDatabase> ReadStrongNotes(const StrongHeader& header, const ByteSource& read,
                                       const StrongKeySource& key, std::string_view name,
                                       MemoryCheck fits_in_memory = FitsIntoAvailableMemory);
// The whole load of a strong file in memory: its header, then its notes.
Result<LoadedDatabase> DecodeStrongDatabase(std::string_view file, const StrongKeySource& key,
                                            MemoryCheck fits_in_memory = FitsIntoAvailableMemory);

// Writes the table in the current version, header first and then segment by segment, to
// `write`.
// A table holds at least its placeholder.
void FormatStrongDatabase(const NotesTable& table, const StrongKey& key,
                          const std::function<void(std::string_view)>& write);
std::string FormatStrongDatabase(const NotesTable& table, const StrongKey& key);

}  // namespace vellumkit
