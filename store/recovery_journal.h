#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded_buffer.h"
#include "base/result.h"
#include "store/database_form.h"
#include "store/file_stamp.h"
#include "store/notes_table.h"
#include "store/strong_form.h"

namespace vellumkit {

// The recovery journal: what is unsaved in the program, on disk moments after each change,
// so that a crash, a kill or a power cut loses only the last moments. Its header names the
// database and the file its notes were read from or last saved to (the base); each entry
// after it is one flush, the changes since the one before, sealed on its own. Replaying the
// entries over the base's notes gives the notes as the program held them.
//
// The header, numbers little-endian:
//
//   offset size
//    0     10   kJournalMagic
//   10      1   version: 1
//   11      1   seal: 0 a checksum per entry, 1 XChaCha20-Poly1305 under a key of Argon2id
//   12     16   journal id, random
//   28      4   length P of the database's path, then its P bytes
//    .      1   base: 0 no file (the first entry holds every note), 1 the file below
//    .      1   that file's form: 0 plain, 1 classic cipher, 2 strong
//    .     40   its stamp when the notes were read or saved: device, inode, size, modified
//               (nanoseconds), content hash; 8 bytes each
//    .     28   seal 1 only: Argon2id passes (4), memory (8) and salt (16)
//    .     16   seal 1 only: key check, BLAKE2b keyed with the journal key's check half
//    .     16   checksum: BLAKE2b of every byte before it
//
// An entry: 8 bytes, the size S of its body, then the body. Seal 0: the payload, then 8
// bytes, the ContentHash (xxHash64) of (journal id, sequence number, S, payload). Seal 1: a
// random 24-byte nonce, then the payload enciphered, with (journal id, sequence number, S) as
// its authenticated data. The sequence number counts the entries from 0, so an entry missing,
// repeated, moved or taken from another journal fails like a changed one.
//
// A payload: 8 bytes, the time it was sealed (seconds since 1970), then its operations,
// each a byte of kind and its fields (JournalOperations).
inline constexpr std::string_view kJournalMagic{"\x89VKJOURNAL", 10};

// The key an enciphered journal is sealed with, made from the database's strong key: two
// keys of its own derived from that key's first half, one to seal the entries and one to
// prove the password in the header, so nothing sealed in a journal reads as part of a file.
class JournalKey {
 public:
  // std::bad_alloc when no guarded memory can be had.
  explicit JournalKey(const StrongKey& key);
  const KdfParameters& Parameters() const { return m_parameters; }
  const unsigned char* SealKey() const { return m_material.Data(); }
  const unsigned char* CheckKey() const { return m_material.Data() + 32; }

 private:
  KdfParameters m_parameters;
  GuardedBuffer m_material;
};

struct JournalHeader {
  std::array<unsigned char, 16> id{};
  std::string database_path;
  // With no base file the journal starts from no notes, and its first entry holds them all.
  bool from_file = false;
  DatabaseForm file_form = DatabaseForm::Plain;
  FileStamp file_stamp;
  bool enciphered = false;
  KdfParameters kdf{};  // of the key an enciphered journal is sealed with
};

// The operations of one entry, in the order they are replayed. Each names notes by their
// index in the table as the operations before it left it.
class JournalOperations {
 public:
  JournalOperations() : m_bytes(kTimeSize, '\0') {}

  // The note as it is now, every field; an index one past the last note appends it.
  void PutNote(const NotesTable& table, std::size_t index);
  // The notes at `indices` (ascending, each once, never the placeholder) go.
  void Remove(const std::vector<std::size_t>& indices);
  // The notes from `first` on take a new order, as NotesTable::Reorder takes it.
  void Reorder(std::size_t first, const std::vector<std::size_t>& order);
  // The view mark of every note, as it is now.
  void ViewMarks(const NotesTable& table);
  // Every note as it is now: the table as a whole.
  void AllNotes(const NotesTable& table);
  // The Encrypt switch (the form the next save writes) went on or off.
  void EncryptSwitch(bool on);

  void Append(const JournalOperations& other) { m_bytes.append(other.m_bytes, kTimeSize); }
  bool Empty() const { return m_bytes.size() == kTimeSize; }
  void Clear() { m_bytes.resize(kTimeSize); }
  // The payload of an entry sealed at `time`; from a temporary, without a copy.
  std::string Payload(std::int64_t time) const&;
  std::string Payload(std::int64_t time) &&;

 private:
  // The payload's time comes first: its room is kept from the start.
  static constexpr std::size_t kTimeSize = 8;
  void PutFields(const NotesTable& table, std::size_t index);
  std::string m_bytes;
};

// Makes a journal's bytes: its header, then one sealed entry after another.
class JournalWriter {
 public:
  // A new journal under a fresh id; enciphered when `key` is given, which must outlive the
  // writer (the header takes its parameters).
  JournalWriter(JournalHeader header, const JournalKey* key);
  // Goes on with a journal whose first `entries` entries are on disk already.
  static JournalWriter Continuing(JournalHeader header, const JournalKey* key,
                                  std::uint64_t entries);

  const JournalHeader& Info() const { return m_header; }
  std::string Header() const;
  // The next entry, framed and sealed.
  std::string Seal(std::string_view payload);

 private:
  JournalHeader m_header;
  const JournalKey* m_key;
  std::uint64_t m_sequence = 0;
};

// A journal's header, and where its entries begin.
struct OpenedJournal {
  JournalHeader header;
  std::size_t entries_at = 0;
};

// The header at the start of `journal`. ErrorKind::Damaged when it is not a whole, unchanged
// header of a journal, or asks for a key derivation outside the strong form's limits.
Result<OpenedJournal> ReadJournalHeader(std::string_view journal);
// Whether `key` is the one an enciphered journal was sealed with; WrongPassword when not.
Status CheckJournalKey(std::string_view journal, const OpenedJournal& opened,
                       const JournalKey& key);

struct JournalReplay {
  enum class Stop { kEnd, kCut, kDamaged };
  std::uint64_t entries = 0;  // applied, each whole
  std::size_t end = 0;        // where the last entry applied ends in the journal
  // kCut: the journal ends inside an entry, as a write the program did not finish leaves it.
  // kDamaged: an entry was changed, is missing, or does not fit the notes before it.
  Stop stop = Stop::kEnd;
  std::string damage;  // what was found, for kDamaged
  std::optional<bool> encrypt_switch;
  std::int64_t last_time = 0;  // when the last entry applied was sealed
};

// Applies the journal's entries to `table` (the base's notes, or an empty table when there
// is no base file) in order, each whole or not at all, until its end or the first entry
// that is cut, damaged or does not fit; none after that one is applied either. `key` is
// needed for an enciphered journal. ErrorKind::OutOfMemory when the notes do not fit into
// memory: then `table` is to be dropped.
Result<JournalReplay> ReplayJournal(std::string_view journal, const OpenedJournal& opened,
                                    const JournalKey* key, NotesTable& table);

}  // namespace vellumkit
