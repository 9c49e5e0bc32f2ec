/*
 * Writes a notes table as an enciphered file and reads such files back. Loading takes two steps:
 * ReadStrongHeader fills a StrongHeader and checks what needs no password, then ReadStrongNotes
 * obtains the key, compares the key check and appends the deciphered notes to a table. Both steps
 * draw on one ByteSource, which must stand right after the header when the second begins. Saving
 * works out the content's size first, because the header that carries it is written before any
 * segment.
 */
#include "store/strong_form.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

namespace vellumkit {

namespace {

// libsodium's number for the algorithm is itself the byte stored in the header, so it is part of
// the file format.
constexpr unsigned char kArgon2id = crypto_pwhash_ALG_ARGON2ID13;

// Where the fields lie that both versions share, and those that only version 2 has.
constexpr std::size_t kVersionAt = 9;
constexpr std::size_t kAlgorithmAt = 10;
constexpr std::size_t kPassesAt = 11;
constexpr std::size_t kMemoryAt = 15;
constexpr std::size_t kSaltAt = 23;
constexpr std::size_t kCodePageAt = 39;
constexpr std::size_t kNotesAt = 41;
constexpr std::size_t kContentSizeAt = 45;
constexpr std::size_t kCheckSize = 16;

constexpr std::size_t kKeySize = crypto_secretstream_xchacha20poly1305_KEYBYTES;
// 65536 + 17 = 65553 bytes, the size in the file of every chunk of a version 1 stream but a
// shorter last one.
constexpr std::size_t kCipherChunkSize = kStrongChunkSize + kStrongChunkOverhead;

// Both versions continue at 23 + 16 = 39, right after the salt: version 1 with its stream header,
// version 2 with the code page. A field moved or resized without its neighbours stops the build
// here.
static_assert(kSaltAt + crypto_pwhash_SALTBYTES == kStrongV1StreamHeaderAt);
static_assert(kSaltAt + crypto_pwhash_SALTBYTES == kCodePageAt);
static_assert(kContentSizeAt + 8 == kStrongV2Layout.key_check_at);
static_assert(kStrongV1StreamHeaderAt + kStrongStreamHeaderSize == kStrongV1Layout.key_check_at);
static_assert(kStrongV1Layout.key_check_at + kCheckSize == kStrongV1Layout.checksum_at);
static_assert(kStrongV2Layout.key_check_at + kCheckSize == kStrongV2Layout.checksum_at);
static_assert(kStrongV1Layout.checksum_at + kCheckSize == kStrongV1Layout.size);
static_assert(kStrongV2Layout.checksum_at + kCheckSize == kStrongV2Layout.size);

// The fields whose lengths lead a note of version 2, in their order; the view mark follows.
constexpr NoteField kLengthFields[] = {NoteField::Name, NoteField::Category, NoteField::Date,
                                       NoteField::Node, NoteField::Text};
constexpr std::size_t kViewMarkAt = 6;
// A note's lead keeps the length of Text in two bytes and the others in one; a wider field would
// have its length cut by the casts in FormatStrongDatabase.
static_assert(NoteRecord::kTextWidth <= 0xFFFF && NoteRecord::kNameWidth <= 0xFF &&
              NoteRecord::kCategoryWidth <= 0xFF);

using Check = std::array<unsigned char, kCheckSize>;

constexpr std::size_t Slot(NoteField field) { return static_cast<std::size_t>(field); }

// Lowest byte first, whatever the machine's own order: 1252 (0x04E4) in two bytes becomes E4 04.
// Bits beyond `bytes` bytes are dropped, so the value has to fit.
void PutNumber(unsigned char* at, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The reverse of PutNumber, from the highest byte down: E4 04 gives 4, then 4 << 8 | 0xE4 = 1252.
// `bytes` may be at most 8.
std::uint64_t GetNumber(const unsigned char* at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | at[i];
  return value;
}

// BLAKE2b of `size` bytes, keyed when `key` is given.
Check Digest(const unsigned char* data, std::size_t size, const unsigned char* key = nullptr) {
  Check digest;
  // A null key has to go with a length of 0, which makes libsodium compute the plain, unkeyed
  // hash.
  crypto_generichash(digest.data(), digest.size(), data, size, key, key ? kKeySize : 0);
  return digest;
}

// Every version but 1 gets the layout of version 2, so ReadStrongHeader refuses unknown versions
// before this is asked.
const StrongHeaderLayout& LayoutOf(const StrongHeader& header) {
  return header.version == 1 ? kStrongV1Layout : kStrongV2Layout;
}

// Covers all header bytes before the key check itself, so when saving, those fields must be filled
// in first.
Check KeyCheck(const StrongHeader& header, const StrongKey& key) {
  return Digest(header.bytes.data(), LayoutOf(header).key_check_at, key.CheckKey());
}

// `why` is a clause without its full stop, which is added here.
Error Damaged(std::string_view name, const std::string& why) {
  return Error{ErrorKind::Damaged, std::string(name) + " is damaged: " + why + "."};
}

// Checks all of a header read whole that needs no password: the checksum, the key derivation it
// asks for, the code page and what it says of the notes' size, against the file's.
Status CheckHeader(std::uint64_t file_size, StrongHeader& header, std::string_view name) {
  const StrongHeaderLayout& layout = LayoutOf(header);
  const unsigned char* bytes = header.bytes.data();
  // The checksum comes before any field is used, so that an accidental change is reported as such
  // and not as an odd algorithm or limit.
  if (sodium_memcmp(Digest(bytes, layout.checksum_at).data(), bytes + layout.checksum_at,
                    kCheckSize) != 0) {
    return Damaged(name, "its header was changed");
  }
  if (bytes[kAlgorithmAt] != kArgon2id) {
    return Damaged(name, "its header names a key derivation this program does not know");
  }
  header.parameters.limits.passes = static_cast<std::uint32_t>(GetNumber(bytes + kPassesAt, 4));
  header.parameters.limits.memory = GetNumber(bytes + kMemoryAt, 8);
  std::copy_n(bytes + kSaltAt, header.parameters.salt.size(), header.parameters.salt.begin());
  // The limits come from the file and decide what the key derivation costs, so they are judged
  // before any key is derived.
  if (Status accepted = CheckRequestedLimits(header.parameters.limits, name); !accepted) {
    return accepted;
  }
  const Error resized = Damaged(name, "it was cut short, or bytes were added to it");
  // Version 1 returns before the code page is read, since its stream header lies at that offset;
  // header.code_page keeps its default, Windows-1252.
  if (header.version == 1) {
    const std::optional<std::size_t> records = StrongV1RecordCount(file_size);
    if (!records) return resized;
    header.notes = *records;
    header.content_size = std::uint64_t{*records} * kRecordSize;
    return Success();
  }
  const auto code_page = static_cast<CodePage>(GetNumber(bytes + kCodePageAt, 2));
  if (code_page != CodePage::Windows1252 && code_page != CodePage::Utf8) {
    return Damaged(name, "its header names a code page this program does not know");
  }
  header.code_page = code_page;
  header.notes = static_cast<std::size_t>(GetNumber(bytes + kNotesAt, 4));
  header.content_size = GetNumber(bytes + kContentSizeAt, 8);
  // Each note takes at least its lead and at most kStrongNoteMostSize bytes: ten notes in fewer
  // than 70 bytes are refused. With a count of four bytes, the upper bound also keeps the sum in
  // StrongFileSize from wrapping.
  if (header.notes == 0 || header.content_size < header.notes * kStrongNoteLeadSize ||
      header.content_size > header.notes * std::uint64_t{kStrongNoteMostSize}) {
    return Damaged(name, "its header gives its notes a size they cannot have");
  }
  // The size must match exactly: 100 bytes of content need 85 + 100 + 17 + 24 = 226, for the
  // header, the content, one chunk's overhead and one stream header.
  if (file_size != StrongFileSize(header.content_size)) return resized;
  return Success();
}

// Version 1: whole records, which a chunk may end in the middle of; the bytes of a record begun
// are carried over to the next chunk.
Status ReadRecords(StreamReader& chunks, NotesTable& table, LoadMemoryCheck& memory) {
  std::span<const unsigned char> carry;
  while (!chunks.Done()) {
    auto bytes = chunks.Next(carry);
    if (!bytes) return bytes.GetError();
    std::span<const unsigned char> rest = bytes.Value();
    // With records of 5136 bytes, the first chunk of 65536 holds 12 whole ones and 3904 bytes of
    // the next; Next then puts those 3904 before the second chunk's bytes. Nothing is left after
    // the last chunk, because content_size is a multiple of kRecordSize.
    for (; rest.size() >= kRecordSize; rest = rest.subspan(kRecordSize)) {
      table.Append(FieldsOfRecord(reinterpret_cast<const char*>(rest.data())));
      memory.After(table);
    }
    carry = rest;
  }
  return Success();
}

// Version 2: the notes, which a segment may end in the middle of too.
Status ReadNotes(SegmentReader& segments, std::size_t notes, NotesTable& table,
                 LoadMemoryCheck& memory, std::string_view name) {
  std::span<const unsigned char> carry;
  while (!segments.Done()) {
    auto bytes = segments.Next(carry);
    if (!bytes) return bytes.GetError();
    const unsigned char* at = bytes.Value().data();
    const unsigned char* const end = at + bytes.Value().size();
    // The lengths can be read only once the whole lead is there; fewer bytes wait in the carry for
    // the next segment.
    while (static_cast<std::size_t>(end - at) >= kStrongNoteLeadSize) {
      const std::size_t lengths[std::size(kLengthFields)] = {
          at[0], at[1], at[2], at[3], std::size_t{at[4]} | std::size_t{at[5]} << 8};
      std::size_t note_size = kStrongNoteLeadSize;
      for (std::size_t k = 0; k < std::size(kLengthFields); ++k) {
        // Each length is held to its field's width before the note is waited for, so that a note
        // begun fits into the carry room of kStrongNoteMostSize that the reader was given.
        if (lengths[k] > FieldWidth(kLengthFields[k])) {
          return Damaged(
              name, "note " + std::to_string(table.Count()) + " has a field longer than a note's");
        }
        note_size += lengths[k];
      }
      // The note goes on in the next segment. `at` still points to its lead, so the lead is
      // carried over too and read again.
      if (static_cast<std::size_t>(end - at) < note_size) break;
      // Tested before the append, so the table never grows past the count for which
      // ReadStrongNotes reserved it.
      if (table.Count() == notes) return Damaged(name, "it holds more notes than its header says");
      NoteFields fields;
      const char* field = reinterpret_cast<const char*>(at + kStrongNoteLeadSize);
      for (std::size_t k = 0; k < std::size(kLengthFields); ++k) {
        // These views point into the reader's own bytes, which last only until the next call of
        // Next.
        fields[Slot(kLengthFields[k])] = std::string_view(field, lengths[k]);
        field += lengths[k];
      }
      fields[Slot(NoteField::InView)] =
          std::string_view(reinterpret_cast<const char*>(at + kViewMarkAt), 1);
      table.Append(fields);
      memory.After(table);
      at += note_size;
    }
    carry = {at, end};
  }
  // Surplus notes were refused in the loop; this finds the other two cases, a last note that is
  // incomplete and a count below the header's.
  if (!carry.empty() || table.Count() != notes) {
    return Damaged(name, "its notes do not end where its header says");
  }
  return Success();
}

}  // namespace

// Works StrongV1FileSize backwards. For 5248 bytes the body is 5248 - 95 = 5153, which is one
// chunk; less its 17 bytes of overhead that leaves 5136, one record.
std::optional<std::size_t> StrongV1RecordCount(std::uint64_t file_size) {
  const std::size_t header_size = kStrongV1Layout.size;
  // This also keeps the subtraction below from wrapping for a file shorter than the header.
  if (file_size <= header_size + kStrongChunkOverhead) return std::nullopt;
  const std::uint64_t body = file_size - header_size;
  const std::uint64_t chunks = (body + kCipherChunkSize - 1) / kCipherChunkSize;
  // A chunk of no bytes is never written: the last one holds at least one.
  if (body - (chunks - 1) * kCipherChunkSize <= kStrongChunkOverhead) return std::nullopt;
  const std::uint64_t image_size = body - chunks * kStrongChunkOverhead;
  if (image_size % kRecordSize != 0) return std::nullopt;
  return static_cast<std::size_t>(image_size / kRecordSize);
}

// Has to count just what FormatStrongDatabase puts: the lead, which includes the view mark, and
// the five fields as stored. Any difference would make the header disagree with the notes behind
// it.
std::uint64_t StrongContentSize(const NotesTable& table) {
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < table.Count(); ++i) {
    size += kStrongNoteLeadSize;
    for (NoteField field : kLengthFields) size += table.Stored(i, field).size();
  }
  return size;
}

Result<StrongHeader> ReadStrongHeader(std::uint64_t file_size, const ByteSource& read,
                                      std::string_view name) {
  // libsodium has to be initialised before its first use; ReadStrongNotes does not do it itself
  // and relies on a header read here.
  if (Status started = StartCryptography(); !started) return started.GetError();
  StrongHeader header;
  const Error too_short = Damaged(name, "it is too short to hold its header");
  // The version, right after the magic, says how long the rest of the header is.
  constexpr std::size_t kLeadingSize = kVersionAt + 1;
  // The file's size is tested before each of the two reads, so that `read` is not asked for header
  // bytes the file does not have.
  if (file_size < kLeadingSize) return too_short;
  auto* bytes = reinterpret_cast<char*>(header.bytes.data());
  if (Status got = read(bytes, kLeadingSize); !got) return got.GetError();
  if (std::memcmp(bytes, kStrongMagic.data(), kStrongMagic.size()) != 0) {
    return Error{ErrorKind::Damaged, std::string(name) + " is not a strongly encrypted database."};
  }
  // A later version may lay out its header differently, so another version number is not
  // surely damage.
  header.version = header.bytes[kVersionAt];
  if (header.version != 1 && header.version != kStrongVersion) {
    return Error{ErrorKind::Damaged, std::string(name) +
                                         " is damaged, or was written by a newer version of "
                                         "Vellumkit in a form that this version cannot read."};
  }
  // Ten bytes are read already, so 85 more follow in version 1 and 75 in version 2.
  const std::size_t size = LayoutOf(header).size;
  if (file_size < size) return too_short;
  if (Status got = read(bytes + kLeadingSize, size - kLeadingSize); !got) return got.GetError();
  if (Status checked = CheckHeader(file_size, header, name); !checked) return checked.GetError();
  // Comes after CheckHeader, so that a count changed by damage is reported as damage and not as
  // too many notes.
  if (header.notes > kMaxDatabaseRecords) {
    return Error{ErrorKind::TooLarge, std::string(name) + " holds more notes than the " +
                                          std::to_string(kMaxDatabaseRecords) +
                                          " that a database may have, and was not opened."};
  }
  return header;
}

Result<LoadedDatabase> ReadStrongNotes(const StrongHeader& header, const ByteSource& read,
                                       const StrongKeySource& key, std::string_view name,
                                       MemoryCheck fits_in_memory) {
  // The key comes before the table, so that a wrong password costs no memory.
  auto derived = key(header.parameters);
  if (!derived) return derived.GetError();
  const Check check = KeyCheck(header, derived.Value());
  if (sodium_memcmp(check.data(), &header.bytes[LayoutOf(header).key_check_at], kCheckSize) != 0) {
    return Error{ErrorKind::WrongPassword,
                 "Wrong password? " + std::string(name) + " does not open with it."};
  }
  LoadedDatabase loaded;
  loaded.notes.SetTextCodePage(header.code_page);
  loaded.version = header.version;
  try {
    LoadMemoryCheck memory(fits_in_memory);
    // Reserving by the header's count is bounded, since ReadStrongHeader refused counts above
    // kMaxDatabaseRecords.
    loaded.notes.Reserve(header.notes);
    memory.After(loaded.notes);
    Status status = Success();
    if (header.version == 1) {
      // The readers keep pointers to the key and a reference to `read`, so `derived` has to
      // outlive them. The carry room is the size of one whole record here and of the largest note
      // below, as what is carried over is always less.
      StreamReader chunks(&header.bytes[kStrongV1StreamHeaderAt], derived.Value().StreamKey(),
                          header.content_size, kStrongV1Layout.size, kRecordSize, read, name);
      status = ReadRecords(chunks, loaded.notes, memory);
    } else {
      SegmentReader segments(derived.Value().StreamKey(), header.content_size, kStrongV2Layout.size,
                             kStrongNoteMostSize, read, name);
      status = ReadNotes(segments, header.notes, loaded.notes, memory, name);
    }
    if (!status) return status.GetError();
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory, "There is not enough memory to open the database."};
  }
  return loaded;
}

Result<LoadedDatabase> DecodeStrongDatabase(std::string_view file, const StrongKeySource& key,
                                            MemoryCheck fits_in_memory) {
  std::size_t offset = 0;
  // `offset` is shared by both calls below, so the notes are read from where the header ended. The
  // lambda reports no error when bytes run out and relies on the size checks made with the header.
  const ByteSource read = [&](char* into, std::size_t size) -> Status {
    file.copy(into, size, offset);
    offset += size;
    return Success();
  };
  auto header = ReadStrongHeader(file.size(), read, "The file");
  if (!header) return header.GetError();
  return ReadStrongNotes(header.Value(), read, key, "The file", fits_in_memory);
}

void FormatStrongDatabase(const NotesTable& table, const StrongKey& key,
                          const std::function<void(std::string_view)>& write) {
  StrongHeader header;
  // The key's own parameters go into the file, because a load must derive the same key from them.
  header.parameters = key.Parameters();
  header.code_page = table.TextCodePage();
  header.notes = table.Count();
  header.content_size = StrongContentSize(table);
  unsigned char* bytes = header.bytes.data();
  std::copy(kStrongMagic.begin(), kStrongMagic.end(), bytes);
  bytes[kVersionAt] = kStrongVersion;
  bytes[kAlgorithmAt] = kArgon2id;
  PutNumber(bytes + kPassesAt, header.parameters.limits.passes, 4);
  PutNumber(bytes + kMemoryAt, header.parameters.limits.memory, 8);
  std::copy(header.parameters.salt.begin(), header.parameters.salt.end(), bytes + kSaltAt);
  PutNumber(bytes + kCodePageAt, static_cast<std::uint16_t>(header.code_page), 2);
  PutNumber(bytes + kNotesAt, header.notes, 4);
  PutNumber(bytes + kContentSizeAt, header.content_size, 8);
  // The order matters: the key check covers the fields above, and the checksum covers those fields
  // and the key check.
  const Check check = KeyCheck(header, key);
  std::copy(check.begin(), check.end(), bytes + kStrongV2Layout.key_check_at);
  const Check checksum = Digest(bytes, kStrongV2Layout.checksum_at);
  std::copy(checksum.begin(), checksum.end(), bytes + kStrongV2Layout.checksum_at);
  write({reinterpret_cast<const char*>(bytes), kStrongV2Layout.size});

  // No closing call follows the loop: the writer is told the total in advance, so exactly
  // content_size bytes must be put.
  SegmentWriter chunks(key.StreamKey(), header.content_size, write);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    std::string_view fields[std::size(kLengthFields)];
    unsigned char lead[kStrongNoteLeadSize];
    for (std::size_t k = 0; k < std::size(kLengthFields); ++k) {
      fields[k] = table.Stored(i, kLengthFields[k]);
      // For Text this keeps only the low byte, and the line after the loop adds the high one: a
      // length of 300 is stored as 2C 01.
      lead[k] = static_cast<unsigned char>(fields[k].size());
    }
    lead[5] = static_cast<unsigned char>(fields[4].size() >> 8);
    const std::string_view mark = table.Stored(i, NoteField::InView);
    // The table may hold a blank mark as an empty field, but the lead always has a byte for it, so
    // a space is written.
    lead[kViewMarkAt] = static_cast<unsigned char>(mark.empty() ? ' ' : mark[0]);
    chunks.Put(lead, sizeof lead);
    for (std::string_view field : fields) chunks.Put(field.data(), field.size());
  }
}

// Collects the pieces in the order they are written, so the whole enciphered file stands in memory
// at once.
std::string FormatStrongDatabase(const NotesTable& table, const StrongKey& key) {
  std::string file;
  FormatStrongDatabase(table, key, [&](std::string_view piece) { file += piece; });
  return file;
}

}  // namespace vellumkit
