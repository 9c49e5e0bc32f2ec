/*
 * Turns changes to the notes into the bytes of a journal, and plays such bytes back into a table.
 * JournalOperations gathers a payload, and JournalWriter frames and seals it under a running
 * sequence number. On the way back ReadJournalHeader must come first, as the other readers need
 * its result; CheckJournalKey then tells whether a key fits, and ReplayJournal opens, parses,
 * checks and applies one entry after another, counting the sequence itself. Writer and reader meet
 * only in the bytes, so a change to a field's order or width must be made on both sides, with a
 * new version.
 */
#include "store/recovery_journal.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "store/database_file.h"

namespace vellumkit {

namespace {

constexpr unsigned char kVersion = 1;
constexpr unsigned char kChecksummed = 0;
constexpr unsigned char kEnciphered = 1;
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kCheckSize = 16;
constexpr std::size_t kEntryCheckSize = 8;
constexpr std::size_t kSizeField = 8;
constexpr std::size_t kTimeField = 8;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// libsodium reads exactly crypto_kdf_CONTEXTBYTES (8) characters of it. Another context derives
// other keys, and enciphered journals already on disk would no longer open.
constexpr char kKeyContext[crypto_kdf_CONTEXTBYTES + 1] = "VKjournl";

static_assert(kKeySize == crypto_kdf_KEYBYTES);
static_assert(kCheckSize == kTagSize);

// The kinds of operation a payload holds.
enum Kind : unsigned char {
  // These values are written to disk: renumbering one would make an existing journal replay as
  // something else or be refused.
  kPut = 1,
  kRemove = 2,
  kReorder = 3,
  kViewMarks = 4,
  kAllNotes = 5,
  kEncryptSwitch = 6,
};

using Check = std::array<unsigned char, kCheckSize>;

// Writes the lowest byte first whatever the machine's own order: 258 in 2 bytes is 2, 1. Higher
// bytes are dropped, so the value must fit: 65536 in 2 bytes would read back as 0.
void PutNumber(std::string& out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// Goes from the last byte down: 2, 1 gives 1, then 1 << 8 | 2 = 258. The caller makes sure that
// `bytes` bytes are there.
std::uint64_t GetNumber(const unsigned char* at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | at[i];
  return value;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// BLAKE2b of `size` bytes, keyed when `key` is given.
Check Digest(const unsigned char* data, std::size_t size, const unsigned char* key = nullptr,
             std::size_t key_size = 0) {
  Check digest;
  crypto_generichash(digest.data(), digest.size(), data, size, key, key_size);
  return digest;
}

// Takes the same time wherever the first difference lies, so the timing does not tell how much of
// a check matched. `at` must have kCheckSize bytes behind it.
bool SameCheck(const Check& check, const unsigned char* at) {
  return sodium_memcmp(check.data(), at, kCheckSize) == 0;
}

bool Accepted(const KdfLimits& limits) {
  return limits.passes >= kStrongLeastLimits.passes && limits.passes <= kStrongMostLimits.passes &&
         limits.memory >= kStrongLeastLimits.memory && limits.memory <= kStrongMostLimits.memory;
}

Error HeaderDamaged(const std::string& why) {
  return Error{ErrorKind::Damaged, "The recovery data is damaged: " + why + "."};
}

// Reads numbers and bytes from the front of a text, failing once it runs short.
class Reader {
 public:
  // Holds a view, not a copy: the bytes must outlive the reader and the pieces that Take and Rest
  // hand out.
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  // On failure nothing is consumed and `value` stays as it was, so a caller that ignores the
  // result must know that enough bytes are left.
  bool Number(std::uint64_t& value, std::size_t size) {
    if (m_bytes.size() < size) return false;
    value = GetNumber(Bytes(m_bytes), size);
    m_bytes.remove_prefix(size);
    return true;
  }
  bool Take(std::size_t size, std::string_view& taken) {
    if (m_bytes.size() < size) return false;
    taken = m_bytes.substr(0, size);
    m_bytes.remove_prefix(size);
    return true;
  }
  std::size_t Left() const { return m_bytes.size(); }
  std::string_view Rest() const { return m_bytes; }

 private:
  std::string_view m_bytes;
};

// Ties an entry to its journal, its place and its length. The three parts have fixed widths (16 +
// 8 + 8 bytes), so different values cannot run together into the same bytes. Seal and OpenEntry
// must pass equal values, or an unchanged entry fails.
std::string SealedData(const JournalHeader& header, std::uint64_t sequence, std::uint64_t size) {
  std::string data(reinterpret_cast<const char*>(header.id.data()), header.id.size());
  PutNumber(data, sequence, 8);
  PutNumber(data, size, 8);
  return data;
}

// What damage would change: the entry's place among the journal's and its bytes. A fast hash
// suffices, since nothing of a checksummed journal is secret.
std::uint64_t EntryChecksum(const JournalHeader& header, std::uint64_t sequence, std::uint64_t size,
                            std::string_view payload) {
  ContentHash hash;
  hash.Add(SealedData(header, sequence, size));
  hash.Add(payload);
  return hash.Value();
}

}  // namespace

// Subkey 1 fills the half that SealKey returns and subkey 2 the half that CheckKey returns. The
// subkey numbers are as fixed as the context: with others, the same password would no longer open
// an existing journal.
JournalKey::JournalKey(const StrongKey& key)
    : m_parameters(key.Parameters()), m_material(2 * kKeySize) {
  crypto_kdf_derive_from_key(m_material.Data(), kKeySize, 1, kKeyContext, key.StreamKey());
  crypto_kdf_derive_from_key(m_material.Data() + kKeySize, kKeySize, 2, kKeyContext,
                             key.StreamKey());
}

// Each field is its length in 2 bytes, then its text, so the text may hold any byte and an empty
// field still takes 2. No field is named, which makes the order of NoteField part of the format
// that ReadFields relies on.
void JournalOperations::PutFields(const NotesTable& table, std::size_t index) {
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    const std::string_view field = table.Stored(index, NoteField(f));
    PutNumber(m_bytes, field.size(), 2);
    m_bytes += field;
  }
}

void JournalOperations::PutNote(const NotesTable& table, std::size_t index) {
  m_bytes += static_cast<char>(kPut);
  PutNumber(m_bytes, index, 4);
  PutFields(table, index);
}

void JournalOperations::Remove(const std::vector<std::size_t>& indices) {
  m_bytes += static_cast<char>(kRemove);
  PutNumber(m_bytes, indices.size(), 4);
  for (std::size_t index : indices) PutNumber(m_bytes, index, 4);
}

// The numbers in `order` count from `first`, not from the start of the table: with `first` 2, the
// list 1, 0 concerns notes 2 and 3.
void JournalOperations::Reorder(std::size_t first, const std::vector<std::size_t>& order) {
  m_bytes += static_cast<char>(kReorder);
  PutNumber(m_bytes, first, 4);
  PutNumber(m_bytes, order.size(), 4);
  for (std::size_t from : order) PutNumber(m_bytes, from, 4);
}

void JournalOperations::ViewMarks(const NotesTable& table) {
  m_bytes += static_cast<char>(kViewMarks);
  PutNumber(m_bytes, table.Count(), 4);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const std::string_view mark = table.Stored(i, NoteField::InView);
    // An empty mark still takes its byte; without it the marks after it would land on the wrong
    // notes.
    m_bytes += mark.empty() ? ' ' : mark[0];
  }
}

void JournalOperations::AllNotes(const NotesTable& table) {
  // Makes room in one step for the kind and count (5 bytes), the notes, and 2 bytes of length per
  // field, rather than letting the string grow and be copied repeatedly.
  m_bytes.reserve(m_bytes.size() + 5 + table.MemoryUse() + table.Count() * 2 * kNoteFieldCount);
  m_bytes += static_cast<char>(kAllNotes);
  PutNumber(m_bytes, table.Count(), 4);
  for (std::size_t i = 0; i < table.Count(); ++i) PutFields(table, i);
}

void JournalOperations::EncryptSwitch(bool on) {
  m_bytes += static_cast<char>(kEncryptSwitch);
  m_bytes += static_cast<char>(on ? 1 : 0);
}

// Works on a copy, so these operations can still be added to or sealed again.
std::string JournalOperations::Payload(std::int64_t time) const& {
  return JournalOperations(*this).Payload(time);
}

// Fills in the 8 bytes kept free at the front, so the operations behind them need not move. The
// bytes then leave this object, which needs Clear before it is used again.
std::string JournalOperations::Payload(std::int64_t time) && {
  for (std::size_t i = 0; i < kTimeField; ++i) {
    m_bytes[i] = static_cast<char>(static_cast<std::uint64_t>(time) >> (8 * i));
  }
  return std::move(m_bytes);
}

// Replaces the id and the seal of the header passed in, so the caller's values for them do not
// count. Without a key the caller's `kdf` stays in place, but Header does not write it.
JournalWriter::JournalWriter(JournalHeader header, const JournalKey* key)
    : m_header(std::move(header)), m_key(key) {
  randombytes_buf(m_header.id.data(), m_header.id.size());
  m_header.enciphered = key != nullptr;
  if (key) m_header.kdf = key->Parameters();
}

JournalWriter JournalWriter::Continuing(JournalHeader header, const JournalKey* key,
                                        std::uint64_t entries) {
  // Taken before the header is moved from, and put back below because the constructor draws a
  // fresh id. Entries sealed under another id would fail against the header already on disk.
  const auto id = header.id;
  JournalWriter writer(std::move(header), key);
  writer.m_header.id = id;
  // Sequence numbers start at 0: after 3 entries (0, 1 and 2) the next is 3.
  writer.m_sequence = entries;
  return writer;
}

std::string JournalWriter::Header() const {
  const JournalHeader& h = m_header;
  std::string out(kJournalMagic);
  out += static_cast<char>(kVersion);
  out += static_cast<char>(h.enciphered ? kEnciphered : kChecksummed);
  out.append(reinterpret_cast<const char*>(h.id.data()), h.id.size());
  PutNumber(out, h.database_path.size(), 4);
  out += h.database_path;
  out += static_cast<char>(h.from_file ? 1 : 0);
  out += static_cast<char>(h.file_form);
  for (const std::uint64_t value :
       {h.file_stamp.device, h.file_stamp.inode, h.file_stamp.size,
        static_cast<std::uint64_t>(h.file_stamp.modified_ns), h.file_stamp.hash}) {
    PutNumber(out, value, 8);
  }
  if (h.enciphered) {
    PutNumber(out, h.kdf.limits.passes, 4);
    PutNumber(out, h.kdf.limits.memory, 8);
    out.append(reinterpret_cast<const char*>(h.kdf.salt.data()), h.kdf.salt.size());
    // Covers everything written so far, so the check belongs to this path, stamp and salt as well
    // as to the password. It must stay right before the checksum, because CheckJournalKey finds it
    // by counting back from the end of the header.
    const Check key_check = Digest(Bytes(out), out.size(), m_key->CheckKey(), kKeySize);
    out.append(reinterpret_cast<const char*>(key_check.data()), key_check.size());
  }
  const Check checksum = Digest(Bytes(out), out.size());
  out.append(reinterpret_cast<const char*>(checksum.data()), checksum.size());
  return out;
}

std::string JournalWriter::Seal(std::string_view payload) {
  // The size leaves out its own 8 bytes. An Encrypt switch alone makes a payload of 8 + 2 = 10
  // bytes: a body of 10 + 8 = 18, or 24 + 10 + 16 = 50 when enciphered.
  const std::uint64_t size =
      m_key ? kNonceSize + payload.size() + kTagSize : payload.size() + kEntryCheckSize;
  std::string entry;
  entry.reserve(kSizeField + size);
  PutNumber(entry, size, kSizeField);
  if (m_key) {
    unsigned char nonce[kNonceSize];
    // One key seals all entries of the journal, so each needs its own nonce: two payloads under
    // the same one would reveal how they differ. At 24 random bytes a repeat is too unlikely to
    // matter, and no counter has to survive a restart.
    randombytes_buf(nonce, sizeof nonce);
    entry.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    const std::string data = SealedData(m_header, m_sequence, size);
    const std::size_t at = entry.size();
    entry.resize(at + payload.size() + kTagSize);
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(entry.data() + at),
                                               nullptr, Bytes(payload), payload.size(), Bytes(data),
                                               data.size(), nullptr, nonce, m_key->SealKey());
  } else {
    entry += payload;
    PutNumber(entry, EntryChecksum(m_header, m_sequence, size, payload), kEntryCheckSize);
  }
  // Sealed entries must reach the journal in this order and without gaps. If one is dropped, the
  // next carries a number that replay does not expect, and replay stops there.
  ++m_sequence;
  return entry;
}

// Reads the fields in the order Header writes them. The version, seal and path length are judged
// at once, since they decide where the later fields lie; values that do not move anything (the
// base, its form, the limits) are judged after the checksum, so that ordinary damage is reported
// as a changed header. The result holds copies, not views into `journal`.
Result<OpenedJournal> ReadJournalHeader(std::string_view journal) {
  if (!journal.starts_with(kJournalMagic)) {
    return HeaderDamaged("it does not start as Vellumkit's recovery data");
  }
  Reader in(journal.substr(kJournalMagic.size()));
  OpenedJournal opened;
  JournalHeader& h = opened.header;
  std::uint64_t version = 0, seal = 0, length = 0, from_file = 0, form = 0;
  std::string_view id, path;
  if (!in.Number(version, 1) || !in.Number(seal, 1)) return HeaderDamaged("it is cut short");
  if (version != kVersion) {
    return HeaderDamaged("it was written by another version of Vellumkit, or changed");
  }
  if (seal != kChecksummed && seal != kEnciphered) return HeaderDamaged("it names no known seal");
  if (!in.Take(h.id.size(), id) || !in.Number(length, 4)) return HeaderDamaged("it is cut short");
  if (length > kLongestPath) return HeaderDamaged("it names a path longer than any");
  std::uint64_t stamp[5] = {};
  bool whole = in.Take(length, path) && in.Number(from_file, 1) && in.Number(form, 1);
  // After the first field that is cut short, `whole` keeps the rest from being read.
  for (std::uint64_t& value : stamp) whole = whole && in.Number(value, 8);
  if (!whole) return HeaderDamaged("it is cut short");
  std::copy(id.begin(), id.end(), reinterpret_cast<char*>(h.id.data()));
  h.database_path = path;
  h.enciphered = seal == kEnciphered;
  if (h.enciphered) {
    std::uint64_t passes = 0;
    std::string_view salt, key_check;
    if (!in.Number(passes, 4) || !in.Number(h.kdf.limits.memory, 8) ||
        !in.Take(h.kdf.salt.size(), salt) || !in.Take(kCheckSize, key_check)) {
      return HeaderDamaged("it is cut short");
    }
    h.kdf.limits.passes = static_cast<std::uint32_t>(passes);
    std::copy(salt.begin(), salt.end(), reinterpret_cast<char*>(h.kdf.salt.data()));
  }
  std::string_view checksum;
  // What has been consumed by now is what the checksum covers. With a path of 20 bytes and no key
  // that is 94 bytes, and the entries begin at 94 + 16 = 110.
  const std::size_t checked = journal.size() - in.Left();
  if (!in.Take(kCheckSize, checksum)) return HeaderDamaged("it is cut short");
  if (!SameCheck(Digest(Bytes(journal), checked), Bytes(checksum))) {
    return HeaderDamaged("its header was changed");
  }
  // Must come before the casts below, which would turn an unknown number into a form that does not
  // exist.
  if (from_file > 1 || form > static_cast<std::uint64_t>(DatabaseForm::Strong)) {
    return HeaderDamaged("its header names no known base");
  }
  // Obeying a header's limits unseen would let any file take all the memory and time there
  // is before the password could even be checked.
  if (h.enciphered && !Accepted(h.kdf.limits)) {
    return HeaderDamaged("it asks for a key derivation outside the limits this program accepts");
  }
  h.from_file = from_file == 1;
  h.file_form = static_cast<DatabaseForm>(form);
  h.file_stamp = {h.from_file, stamp[0], stamp[1], stamp[2], static_cast<std::int64_t>(stamp[3]),
                  stamp[4]};
  opened.entries_at = checked + kCheckSize;
  return opened;
}

// `opened` must come from this same `journal`, as its offsets are used without another check.
// Differing parameters already mean a different key, so the digest is then not computed.
Status CheckJournalKey(std::string_view journal, const OpenedJournal& opened,
                       const JournalKey& key) {
  // The key check and the checksum are the header's last two fields, 16 bytes each. With a path of
  // 20 bytes the entries begin at 154, so the key check is at 122 and covers the 122 bytes before
  // it.
  const std::size_t key_check_at = opened.entries_at - 2 * kCheckSize;
  if (!opened.header.enciphered || opened.header.kdf != key.Parameters() ||
      !SameCheck(Digest(Bytes(journal), key_check_at, key.CheckKey(), kKeySize),
                 Bytes(journal.substr(key_check_at)))) {
    return Error{ErrorKind::WrongPassword, "The recovery data does not open with that password."};
  }
  return Success();
}

namespace {

// One operation of a payload, its fields pointing into the payload.
struct Operation {
  unsigned char kind = 0;
  std::size_t index = 0;          // kPut: the note; kReorder: the first note moved
  NoteFields fields;              // kPut
  std::vector<std::size_t> list;  // kRemove: the notes that go; kReorder: the order
  std::size_t count = 0;          // kViewMarks, kAllNotes
  std::string_view bytes;         // kViewMarks: the marks; kAllNotes: the notes' fields
  bool on = false;                // kEncryptSwitch
};

// The fields become views into the reader's bytes. A length above the field's width counts as
// damage. After a failure some fields are already set and consumed, so the caller must give up the
// whole payload.
bool ReadFields(Reader& in, NoteFields& fields) {
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    std::uint64_t length = 0;
    if (!in.Number(length, 2) || length > FieldWidth(NoteField(f)) || !in.Take(length, fields[f])) {
      return false;
    }
  }
  return true;
}

bool ReadList(Reader& in, std::uint64_t count, std::vector<std::size_t>& list) {
  if (count > in.Left() / 4) return false;  // before anything is made for it
  list.resize(static_cast<std::size_t>(count));
  for (std::size_t& value : list) {
    std::uint64_t number = 0;
    // Cannot fail, as the count was held against the bytes left: 11 bytes allow a count of 2 at
    // most.
    in.Number(number, 4);
    value = static_cast<std::size_t>(number);
  }
  return true;
}

// The next operation of `in`, whole; false when it is not whole or of no known kind.
bool ReadOperation(Reader& in, Operation& op) {
  std::uint64_t kind = 0, number = 0, count = 0;
  // Cannot fail: ReadOperations calls this with at least one byte left.
  in.Number(kind, 1);
  op.kind = static_cast<unsigned char>(kind);
  switch (op.kind) {
    case kPut:
      if (!in.Number(number, 4)) return false;
      op.index = static_cast<std::size_t>(number);
      return ReadFields(in, op.fields);
    case kRemove:
      return in.Number(count, 4) && ReadList(in, count, op.list);
    case kReorder:
      if (!in.Number(number, 4) || !in.Number(count, 4)) return false;
      op.index = static_cast<std::size_t>(number);
      return ReadList(in, count, op.list);
    case kViewMarks:
      if (!in.Number(count, 4)) return false;
      op.count = static_cast<std::size_t>(count);
      return in.Take(op.count, op.bytes);
    case kAllNotes: {
      // The upper limit also bounds what Apply reserves for the notes.
      if (!in.Number(count, 4) || count == 0 || count > kMaxDatabaseRecords) return false;
      op.count = static_cast<std::size_t>(count);
      // Walks through the notes to check each and to find where the last one ends, but keeps just
      // their span. Apply parses it a second time, which spares a list of views for a whole table.
      const std::string_view from = in.Rest();
      NoteFields fields;
      for (std::size_t i = 0; i < op.count; ++i) {
        if (!ReadFields(in, fields)) return false;
      }
      op.bytes = from.substr(0, from.size() - in.Left());
      return true;
    }
    case kEncryptSwitch:
      if (!in.Number(number, 1) || number > 1) return false;
      op.on = number == 1;
      return true;
    default:
      return false;
  }
}

// Accepts each number from 0 to size - 1 once: 2, 0, 1 passes, while 0, 0, 1 and 0, 3, 1 do not.
// With as many numbers as places, no repeat and none out of range means that none is missing.
bool IsPermutation(const std::vector<std::size_t>& order) {
  std::vector<bool> seen(order.size());
  for (std::size_t from : order) {
    if (from >= order.size() || seen[from]) return false;
    seen[from] = true;
  }
  return true;
}

// Whether the operation fits a table of `count` notes, and how many it leaves.
bool Fits(const Operation& op, std::size_t& count) {
  switch (op.kind) {
    case kPut:
      // With 5 notes, index 4 replaces the last, index 5 appends a sixth, and index 6 would leave
      // a gap and is refused.
      if (op.index > count) return false;
      if (op.index == count) ++count;
      return count <= kMaxDatabaseRecords;
    case kRemove:
      // Strictly ascending indices rule out repeats, so the count below drops by exactly the
      // list's size. With 5 notes, 1, 4 leaves 3, and 4, 1 is refused. As index 0 cannot go, at
      // least one note remains.
      for (std::size_t i = 0; i < op.list.size(); ++i) {
        const std::size_t index = op.list[i];
        if (index == 0 || index >= count || (i > 0 && index <= op.list[i - 1])) return false;
      }
      if (op.list.empty()) return false;
      count -= op.list.size();
      return true;
    case kReorder:
      // The index is tested first, as `count - op.index` would otherwise wrap round to a huge
      // number.
      return op.index <= count && op.list.size() <= count - op.index && IsPermutation(op.list);
    case kViewMarks:
      return op.count == count;
    case kAllNotes:
      count = op.count;
      return true;
    default:
      return true;
  }
}

// Does no checking of its own: it relies on ReadOperations having accepted the whole entry, and on
// the operations being applied in the same order to the table whose count was used there.
void Apply(const Operation& op, NotesTable& table, JournalReplay& replay) {
  switch (op.kind) {
    case kPut:
      if (op.index == table.Count()) {
        table.Append(op.fields);
      } else {
        for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
          table.Assign(op.index, NoteField(f), op.fields[f]);
        }
      }
      return;
    case kRemove:
      table.Remove(op.list);
      return;
    case kReorder:
      table.Reorder(op.index, op.list);
      return;
    case kViewMarks:
      for (std::size_t i = 0; i < op.count; ++i)
        table.Assign(i, NoteField::InView, op.bytes.substr(i, 1));
      return;
    case kAllNotes: {
      // Built beside the old table and then moved over it, so both are in memory for a while.
      NotesTable notes;
      notes.Reserve(op.count);
      Reader in(op.bytes);
      NoteFields fields;
      while (ReadFields(in, fields) && notes.Count() < op.count) notes.Append(fields);
      table = std::move(notes);
      return;
    }
    case kEncryptSwitch:
      replay.encrypt_switch = op.on;
      return;
    default:
      return;
  }
}

// The payload of the entry framed at the front of `rest`, or why there is none.
enum class Opened { kWhole, kCut, kDamaged };

// Tells an entry that runs past the end of the journal (kCut) from one that is all there but fails
// its seal (kDamaged). `framed` is set once the size is known to fit; `payload` may be used after
// kWhole alone. `key` must not be null for an enciphered journal.
Opened OpenEntry(std::string_view rest, const JournalHeader& header, const JournalKey* key,
                 std::uint64_t sequence, std::string& payload, std::size_t& framed) {
  if (rest.size() < kSizeField) return Opened::kCut;
  const std::uint64_t size = GetNumber(Bytes(rest), kSizeField);
  // Compared by subtraction, since adding 8 to a huge size could wrap round. Once past this line
  // the size is within the bytes in memory, and the casts below lose nothing.
  if (size > rest.size() - kSizeField) return Opened::kCut;
  framed = kSizeField + static_cast<std::size_t>(size);
  const std::string_view body = rest.substr(kSizeField, static_cast<std::size_t>(size));
  if (header.enciphered) {
    // The least is nonce, time and tag: 24 + 8 + 16 = 48 bytes. Anything shorter would make the
    // subtraction below wrap, or leave no time to read.
    if (body.size() < kNonceSize + kTimeField + kTagSize) return Opened::kDamaged;
    payload.resize(body.size() - kNonceSize - kTagSize);
    const std::string data = SealedData(header, sequence, size);
    const int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(payload.data()), nullptr, nullptr,
        Bytes(body) + kNonceSize, body.size() - kNonceSize, Bytes(data), data.size(), Bytes(body),
        key->SealKey());
    return opened == 0 ? Opened::kWhole : Opened::kDamaged;
  }
  if (body.size() < kTimeField + kEntryCheckSize) return Opened::kDamaged;
  const std::string_view content = body.substr(0, body.size() - kEntryCheckSize);
  if (EntryChecksum(header, sequence, size, content) !=
      GetNumber(Bytes(body.substr(content.size())), kEntryCheckSize)) {
    return Opened::kDamaged;
  }
  payload.assign(content);
  return Opened::kWhole;
}

// The operations of a payload, each checked against the notes as those before it leave
// them; false when one is not whole or does not fit.
bool ReadOperations(std::string_view payload, std::size_t count, std::vector<Operation>& ops) {
  // `count` is this function's own copy, moved along by Fits, so the table stays untouched during
  // the checks. With 5 notes, removing one and then putting index 4 is an append, as 4 are left by
  // then.
  Reader in(payload.substr(kTimeField));
  while (in.Left() > 0) {
    Operation& op = ops.emplace_back();
    if (!ReadOperation(in, op) || !Fits(op, count)) return false;
  }
  return true;
}

}  // namespace

// An entry is applied whole or not at all because all its operations are read and checked before
// the first is applied. If the third entry is damaged, the result has `entries` 2 and `end` where
// the second ends, which is what JournalWriter::Continuing needs to go on from there. A stop of
// this kind is a result, not an error.
Result<JournalReplay> ReplayJournal(std::string_view journal, const OpenedJournal& opened,
                                    const JournalKey* key, NotesTable& table) {
  JournalReplay replay;
  replay.end = opened.entries_at;
  if (opened.header.enciphered && !key) {
    return Error{ErrorKind::WrongPassword, "The recovery data needs its password."};
  }
  try {
    std::string payload;
    std::vector<Operation> ops;
    while (replay.end < journal.size()) {
      std::size_t framed = 0;
      // The number of entries applied so far is the sequence number the next one must have been
      // sealed with.
      const Opened entry = OpenEntry(journal.substr(replay.end), opened.header, key, replay.entries,
                                     payload, framed);
      const std::string number = "entry " + std::to_string(replay.entries + 1);
      if (entry == Opened::kCut) {
        replay.stop = JournalReplay::Stop::kCut;
        return replay;
      }
      ops.clear();
      if (entry == Opened::kDamaged) {
        replay.damage = number + " was changed, or one before it is missing";
      } else if (!ReadOperations(payload, table.Count(), ops)) {
        replay.damage = number + " does not fit the notes before it";
      }
      if (!replay.damage.empty()) {
        replay.stop = JournalReplay::Stop::kDamaged;
        return replay;
      }
      // Must be done before the next turn: the operations hold views into `payload`, which the
      // next entry overwrites.
      for (const Operation& op : ops) Apply(op, table, replay);
      replay.last_time = static_cast<std::int64_t>(GetNumber(Bytes(payload), kTimeField));
      // Moves on only after the whole entry is applied, so `end` and `entries` describe the same
      // point in the journal.
      replay.end += framed;
      ++replay.entries;
    }
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory,
                 "There is not enough memory to restore the notes from the recovery data."};
  }
  return replay;
}

}  // namespace vellumkit
