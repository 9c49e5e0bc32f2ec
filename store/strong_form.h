#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded_buffer.h"
#include "base/result.h"
#include "store/notes_table.h"

namespace vellumkit {

// The strong form of a database file: a header, then the notes as their fixed-width records
// (5136 bytes each, index 0 first; NotesTable::CopyImage), enciphered and authenticated with
// XChaCha20-Poly1305 in chunks (libsodium's secretstream) under a key that Argon2id derives
// from the password. The header, numbers little-endian:
//
//   offset size
//    0      9   kStrongMagic
//    9      1   version: 1
//   10      1   key derivation: 2, Argon2id version 1.3
//   11      4   Argon2id passes
//   15      8   Argon2id memory, in bytes
//   23     16   salt, fresh for every save
//   39     24   secretstream header
//   63     16   key check: BLAKE2b, keyed with the second half of the derived key, of bytes 0-62
//   79     16   checksum: BLAKE2b of bytes 0-78
//
// Every chunk but the last holds kStrongChunkSize bytes of the records; the last holds the
// rest and carries the final tag. A wrong password fails the key check; a changed byte of
// the header fails the checksum; a changed, missing or added byte after it fails a chunk or
// the final tag. So damage is never taken for a wrong password, nor the other way round. (A
// file rewritten on purpose, header and checksum alike, reads as one of another password.)
inline constexpr std::string_view kStrongMagic{"\x89VKSTRONG", 9};
inline constexpr std::size_t kStrongHeaderSize = 95;
inline constexpr std::size_t kStrongChunkSize = 64u << 10;
// What each chunk adds to its bytes: the tag and the authenticator.
inline constexpr std::size_t kStrongChunkOverhead = 17;

// How hard Argon2id works for a key.
struct KdfLimits {
  std::uint32_t passes;
  std::uint64_t memory;  // bytes
  friend bool operator==(const KdfLimits&, const KdfLimits&) = default;
};

// What every save asks: about a quarter of a second on a desktop of 2023.
inline constexpr KdfLimits kStrongSaveLimits{3, 128u << 20};
// A file that asks for less than libsodium's interactive limits, or for more than its
// sensitive ones, is refused before anything is derived.
inline constexpr KdfLimits kStrongLeastLimits{2, 64u << 20};
inline constexpr KdfLimits kStrongMostLimits{4, 1u << 30};

struct KdfParameters {
  KdfLimits limits;
  std::array<unsigned char, 16> salt;
  friend bool operator==(const KdfParameters&, const KdfParameters&) = default;
};

// The key of one strong file, in guarded memory: what Argon2id derived from the password with
// the file's parameters.
class StrongKey {
 public:
  // ErrorKind::OutOfMemory when the derivation cannot have the memory it asks for.
  static Result<StrongKey> Derive(std::string_view password, const KdfParameters& parameters);
  // The key of a new save: a fresh random salt and kStrongSaveLimits.
  static Result<StrongKey> ForNewSave(std::string_view password);
  // 64 bytes of key material made elsewhere, taken as if Argon2id had derived them: lets the
  // fuzzer and the tests make files without paying for the derivation.
  static StrongKey FromMaterial(const KdfParameters& parameters, std::string_view material);

  StrongKey Copy() const;
  const KdfParameters& Parameters() const { return m_parameters; }
  // The first half enciphers the records, the second proves the password in the header.
  const unsigned char* StreamKey() const { return m_material.Data(); }
  const unsigned char* CheckKey() const { return m_material.Data() + 32; }

 private:
  StrongKey(const KdfParameters& parameters, GuardedBuffer material)
      : m_parameters(parameters), m_material(std::move(material)) {}
  KdfParameters m_parameters;
  GuardedBuffer m_material;
};

// Gives the key for the parameters that a file's header names.
using StrongKeySource = std::function<Result<StrongKey>(const KdfParameters& parameters)>;
// Derives it from `password`, which must outlive the source; an empty one is a wrong password.
StrongKeySource KeyOfPassword(std::string_view password);
// Hands out copies of `key`, which must outlive the source, whatever the header names: a
// reader that must not pay for the derivation again (a benchmark, a test).
StrongKeySource KnownKey(const StrongKey& key);

// The size of the strong file of `records` records.
constexpr std::uint64_t StrongFileSize(std::uint64_t records) {
  const std::uint64_t image = records * kRecordSize;
  const std::uint64_t chunks = (image + kStrongChunkSize - 1) / kStrongChunkSize;
  return kStrongHeaderSize + image + chunks * kStrongChunkOverhead;
}
// How many records a strong file of `file_size` bytes holds; nothing when no save gives a
// file that size (one cut short or with bytes added).
std::optional<std::size_t> StrongRecordCount(std::uint64_t file_size);

// Hands the next `size` bytes of a file over into `into`.
using ByteSource = std::function<Status(char* into, std::size_t size)>;

// Reads a strong file of `file_size` bytes from `read`, asking `key` for the key of the
// parameters in its header once the header and the size are found whole. `name` says which
// file in the messages. ErrorKind::Damaged for a file changed, cut short or added to, or
// whose header asks for limits outside those accepted; WrongPassword when the key does not
// fit; OutOfMemory when the table does not fit.
Result<NotesTable> ReadStrongForm(std::uint64_t file_size, const ByteSource& read,
                                  const StrongKeySource& key, std::string_view name);

// The whole load of a strong file in memory.
Result<NotesTable> DecodeStrongDatabase(std::string_view file, const StrongKeySource& key);

// Writes the header and the enciphered records piece by piece to `write`.
void FormatStrongDatabase(const NotesTable& table, const StrongKey& key,
                          const std::function<void(std::string_view)>& write);
std::string FormatStrongDatabase(const NotesTable& table, const StrongKey& key);

}  // namespace vellumkit
