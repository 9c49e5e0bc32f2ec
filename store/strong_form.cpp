#include "store/strong_form.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace vellumkit {

namespace {

constexpr unsigned char kVersion = 1;
constexpr unsigned char kArgon2id = crypto_pwhash_ALG_ARGON2ID13;

// Where the fields of the header lie.
constexpr std::size_t kVersionAt = 9;
constexpr std::size_t kAlgorithmAt = 10;
constexpr std::size_t kPassesAt = 11;
constexpr std::size_t kMemoryAt = 15;
constexpr std::size_t kSaltAt = 23;
constexpr std::size_t kStreamHeaderAt = 39;
constexpr std::size_t kKeyCheckAt = 63;
constexpr std::size_t kChecksumAt = 79;
constexpr std::size_t kCheckSize = 16;

constexpr std::size_t kKeySize = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr std::size_t kMaterialSize = 2 * kKeySize;
constexpr std::size_t kCipherChunkSize = kStrongChunkSize + kStrongChunkOverhead;
// The file is read and written in pieces of this many chunks.
constexpr std::size_t kChunksPerPiece = 4;

static_assert(kSaltAt + crypto_pwhash_SALTBYTES == kStreamHeaderAt);
static_assert(kStreamHeaderAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES == kKeyCheckAt);
static_assert(kChecksumAt + kCheckSize == kStrongHeaderSize);
static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == kStrongChunkOverhead);
static_assert(kStrongLeastLimits ==
              KdfLimits{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
static_assert(kStrongMostLimits ==
              KdfLimits{crypto_pwhash_OPSLIMIT_SENSITIVE, crypto_pwhash_MEMLIMIT_SENSITIVE});

using Header = std::array<unsigned char, kStrongHeaderSize>;
using Check = std::array<unsigned char, kCheckSize>;

void PutNumber(unsigned char* at, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetNumber(const unsigned char* at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | at[i];
  return value;
}

// BLAKE2b of `size` bytes, keyed when `key` is given.
Check Digest(const unsigned char* data, std::size_t size, const unsigned char* key = nullptr) {
  Check digest;
  crypto_generichash(digest.data(), digest.size(), data, size, key, key ? kKeySize : 0);
  return digest;
}

Check KeyCheck(const Header& header, const StrongKey& key) {
  return Digest(header.data(), kKeyCheckAt, key.CheckKey());
}

// The secretstream state holds a key of its own, so it lives in guarded memory too.
class StreamState {
 public:
  StreamState() : m_memory(sizeof(crypto_secretstream_xchacha20poly1305_state)) {}
  crypto_secretstream_xchacha20poly1305_state* Get() {
    return reinterpret_cast<crypto_secretstream_xchacha20poly1305_state*>(m_memory.Data());
  }

 private:
  GuardedBuffer m_memory;
};

Error Damaged(std::string_view name, const std::string& why) {
  return Error{ErrorKind::Damaged, std::string(name) + " is damaged: " + why + "."};
}

Error NotEnoughMemory(const std::string& what) {
  return Error{ErrorKind::OutOfMemory, "There is not enough memory " + what + "."};
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

bool Accepted(const KdfLimits& limits) {
  return limits.passes >= kStrongLeastLimits.passes && limits.passes <= kStrongMostLimits.passes &&
         limits.memory >= kStrongLeastLimits.memory && limits.memory <= kStrongMostLimits.memory;
}

// The parameters of a header found whole, from a version of the form this program knows.
Result<KdfParameters> ReadHeader(const Header& header, std::string_view name) {
  if (std::memcmp(header.data(), kStrongMagic.data(), kStrongMagic.size()) != 0) {
    return Error{ErrorKind::Damaged, std::string(name) + " is not a strongly encrypted database."};
  }
  // A later version may lay out its header differently, so another version number is not
  // surely damage.
  if (header[kVersionAt] != kVersion) {
    return Error{ErrorKind::Damaged, std::string(name) +
                                         " is damaged, or was written by a newer version of "
                                         "Vellumkit in a form that this version cannot read."};
  }
  if (sodium_memcmp(Digest(header.data(), kChecksumAt).data(), header.data() + kChecksumAt,
                    kCheckSize) != 0) {
    return Damaged(name, "its header was changed");
  }
  if (header[kAlgorithmAt] != kArgon2id) {
    return Damaged(name, "its header names a key derivation this program does not know");
  }
  KdfParameters parameters{};
  parameters.limits.passes = static_cast<std::uint32_t>(GetNumber(&header[kPassesAt], 4));
  parameters.limits.memory = GetNumber(&header[kMemoryAt], 8);
  std::copy_n(&header[kSaltAt], parameters.salt.size(), parameters.salt.begin());
  if (!Accepted(parameters.limits)) {
    // Obeying a header's limits unseen would let any file take all the memory and time there
    // is before the password could even be checked.
    return Error{ErrorKind::Damaged, std::string(name) + " asks for a key derivation of " +
                                         std::to_string(parameters.limits.passes) +
                                         " passes over " + Megabytes(parameters.limits.memory) +
                                         ", beyond the " +
                                         std::to_string(kStrongLeastLimits.passes) + " to " +
                                         std::to_string(kStrongMostLimits.passes) +
                                         " passes over " + Megabytes(kStrongLeastLimits.memory) +
                                         " to " + Megabytes(kStrongMostLimits.memory) +
                                         " that this program accepts; it was not opened."};
  }
  return parameters;
}

std::uint64_t ChunkCount(std::uint64_t image_size) {
  return (image_size + kStrongChunkSize - 1) / kStrongChunkSize;
}

// Deciphers the `records` records of the chunks that follow the header into `table`.
Status DecipherRecords(const Header& header, const StrongKey& key, const ByteSource& read,
                       std::size_t records, NotesTable& table, std::string_view name) {
  StreamState state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(state.Get(), &header[kStreamHeaderAt],
                                                      key.StreamKey()) != 0) {
    return Damaged(name, "its header was changed");
  }
  LoadMemoryCheck memory;
  table.Reserve(records);
  memory.After(table);
  const std::uint64_t image_size = std::uint64_t{records} * kRecordSize;
  const std::uint64_t chunks = ChunkCount(image_size);
  std::vector<unsigned char> piece(
      static_cast<std::size_t>(std::min<std::uint64_t>(chunks, kChunksPerPiece)) *
      kCipherChunkSize);
  // A record can begin in one chunk and end in the next: its bytes wait here.
  std::string record;
  record.reserve(kRecordSize + kStrongChunkSize);
  std::uint64_t chunk = 0;
  std::uint64_t done = 0;
  while (chunk < chunks) {
    const auto in_piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunksPerPiece, chunks - chunk));
    const auto piece_size = static_cast<std::size_t>(
        std::min<std::uint64_t>(in_piece * kStrongChunkSize, image_size - done) +
        in_piece * kStrongChunkOverhead);
    if (Status got = read(reinterpret_cast<char*>(piece.data()), piece_size); !got) return got;
    const unsigned char* cipher = piece.data();
    for (std::size_t i = 0; i < in_piece; ++i, ++chunk) {
      const auto size =
          static_cast<std::size_t>(std::min<std::uint64_t>(kStrongChunkSize, image_size - done));
      const std::uint64_t at = kStrongHeaderSize + chunk * kCipherChunkSize;
      unsigned long long deciphered = 0;
      unsigned char tag = 0;
      const std::size_t held = record.size();
      record.resize(held + size);
      auto* plain = reinterpret_cast<unsigned char*>(record.data() + held);
      if (crypto_secretstream_xchacha20poly1305_pull(state.Get(), plain, &deciphered, &tag, cipher,
                                                     size + kStrongChunkOverhead, nullptr,
                                                     0) != 0 ||
          deciphered != size) {
        return Damaged(name, "its bytes from " + std::to_string(at) + " on were changed");
      }
      const bool last = chunk + 1 == chunks;
      if (last && tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        return Damaged(name, "it was cut short");
      }
      if (!last && tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) {
        return Damaged(name, "its bytes from " + std::to_string(at) + " on were changed");
      }
      std::size_t whole = 0;
      for (; whole + kRecordSize <= record.size(); whole += kRecordSize) {
        table.Append(FieldsOfRecord(record.data() + whole));
        memory.After(table);
      }
      record.erase(0, whole);
      cipher += size + kStrongChunkOverhead;
      done += size;
    }
  }
  return Success();
}

}  // namespace

Result<StrongKey> StrongKey::Derive(std::string_view password, const KdfParameters& parameters) {
  try {
    GuardedBuffer material(kMaterialSize);
    if (crypto_pwhash(material.Data(), kMaterialSize, password.data(), password.size(),
                      parameters.salt.data(), parameters.limits.passes,
                      static_cast<std::size_t>(parameters.limits.memory), kArgon2id) != 0) {
      return NotEnoughMemory("to derive the key from the password: it takes " +
                             Megabytes(parameters.limits.memory));
    }
    return StrongKey(parameters, std::move(material));
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory("to hold the key");
  }
}

Result<StrongKey> StrongKey::ForNewSave(std::string_view password) {
  if (sodium_init() < 0) return NotEnoughMemory("to start the cryptography library");
  KdfParameters parameters{kStrongSaveLimits, {}};
  randombytes_buf(parameters.salt.data(), parameters.salt.size());
  return Derive(password, parameters);
}

StrongKey StrongKey::FromMaterial(const KdfParameters& parameters, std::string_view material) {
  GuardedBuffer bytes(kMaterialSize);
  std::copy_n(material.begin(), std::min(material.size(), kMaterialSize), bytes.Data());
  return StrongKey(parameters, std::move(bytes));
}

StrongKey StrongKey::Copy() const {
  GuardedBuffer bytes(kMaterialSize);
  std::copy_n(m_material.Data(), kMaterialSize, bytes.Data());
  return StrongKey(m_parameters, std::move(bytes));
}

StrongKeySource KeyOfPassword(std::string_view password) {
  return [password](const KdfParameters& parameters) -> Result<StrongKey> {
    if (password.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
    return StrongKey::Derive(password, parameters);
  };
}

StrongKeySource KnownKey(const StrongKey& key) {
  return [&key](const KdfParameters&) -> Result<StrongKey> { return key.Copy(); };
}

std::optional<std::size_t> StrongRecordCount(std::uint64_t file_size) {
  if (file_size <= kStrongHeaderSize + kStrongChunkOverhead) return std::nullopt;
  const std::uint64_t body = file_size - kStrongHeaderSize;
  const std::uint64_t chunks = (body + kCipherChunkSize - 1) / kCipherChunkSize;
  // A chunk of no bytes is never written: the last one holds at least one.
  if (body - (chunks - 1) * kCipherChunkSize <= kStrongChunkOverhead) return std::nullopt;
  const std::uint64_t image_size = body - chunks * kStrongChunkOverhead;
  if (image_size % kRecordSize != 0) return std::nullopt;
  return static_cast<std::size_t>(image_size / kRecordSize);
}

Result<NotesTable> ReadStrongForm(std::uint64_t file_size, const ByteSource& read,
                                  const StrongKeySource& key, std::string_view name) {
  if (sodium_init() < 0) return NotEnoughMemory("to start the cryptography library");
  if (file_size < kStrongHeaderSize) return Damaged(name, "it is too short to hold its header");
  Header header;
  if (Status got = read(reinterpret_cast<char*>(header.data()), header.size()); !got) {
    return got.GetError();
  }
  auto parameters = ReadHeader(header, name);
  if (!parameters) return parameters.GetError();
  const std::optional<std::size_t> records = StrongRecordCount(file_size);
  if (!records) return Damaged(name, "it was cut short, or bytes were added to it");
  // The key comes before the table, so that a wrong password costs no memory.
  auto derived = key(parameters.Value());
  if (!derived) return derived.GetError();
  const Check check = KeyCheck(header, derived.Value());
  if (sodium_memcmp(check.data(), &header[kKeyCheckAt], kCheckSize) != 0) {
    return Error{ErrorKind::WrongPassword,
                 "Wrong password? " + std::string(name) + " does not open with it."};
  }
  NotesTable table;
  try {
    if (Status status = DecipherRecords(header, derived.Value(), read, *records, table, name);
        !status) {
      return status.GetError();
    }
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory("to open the database");
  }
  return table;
}

Result<NotesTable> DecodeStrongDatabase(std::string_view file, const StrongKeySource& key) {
  std::size_t offset = 0;
  const ByteSource read = [&](char* into, std::size_t size) -> Status {
    file.copy(into, size, offset);
    offset += size;
    return Success();
  };
  return ReadStrongForm(file.size(), read, key, "The file");
}

void FormatStrongDatabase(const NotesTable& table, const StrongKey& key,
                          const std::function<void(std::string_view)>& write) {
  const KdfParameters& parameters = key.Parameters();
  Header header{};
  std::copy(kStrongMagic.begin(), kStrongMagic.end(), header.begin());
  header[kVersionAt] = kVersion;
  header[kAlgorithmAt] = kArgon2id;
  PutNumber(&header[kPassesAt], parameters.limits.passes, 4);
  PutNumber(&header[kMemoryAt], parameters.limits.memory, 8);
  std::copy(parameters.salt.begin(), parameters.salt.end(), &header[kSaltAt]);
  StreamState state;
  crypto_secretstream_xchacha20poly1305_init_push(state.Get(), &header[kStreamHeaderAt],
                                                  key.StreamKey());
  const Check check = KeyCheck(header, key);
  std::copy(check.begin(), check.end(), &header[kKeyCheckAt]);
  const Check checksum = Digest(header.data(), kChecksumAt);
  std::copy(checksum.begin(), checksum.end(), &header[kChecksumAt]);
  write({reinterpret_cast<const char*>(header.data()), header.size()});

  const std::uint64_t image_size = std::uint64_t{table.Count()} * kRecordSize;
  std::vector<unsigned char> plain(kStrongChunkSize);
  const std::uint64_t chunks = ChunkCount(image_size);
  std::vector<unsigned char> piece(
      static_cast<std::size_t>(std::min<std::uint64_t>(chunks, kChunksPerPiece)) *
      kCipherChunkSize);
  std::uint64_t done = 0;
  for (std::uint64_t chunk = 0; chunk < chunks;) {
    std::size_t filled = 0;
    for (std::size_t i = 0; i < kChunksPerPiece && chunk < chunks; ++i, ++chunk) {
      const auto size =
          static_cast<std::size_t>(std::min<std::uint64_t>(kStrongChunkSize, image_size - done));
      const unsigned char tag = chunk + 1 == chunks
                                    ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                    : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
      unsigned long long written = 0;
      table.CopyImage(done, reinterpret_cast<char*>(plain.data()), size);
      crypto_secretstream_xchacha20poly1305_push(state.Get(), piece.data() + filled, &written,
                                                 plain.data(), size, nullptr, 0, tag);
      filled += static_cast<std::size_t>(written);
      done += size;
    }
    write({reinterpret_cast<const char*>(piece.data()), filled});
  }
}

std::string FormatStrongDatabase(const NotesTable& table, const StrongKey& key) {
  std::string file;
  FormatStrongDatabase(table, key, [&](std::string_view piece) { file += piece; });
  return file;
}

}  // namespace vellumkit
