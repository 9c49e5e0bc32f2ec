/*
 * Finds out which form a database file has, loads it into a notes table and writes a table back
 * through an atomic replace. ProbeDatabaseFile comes first and settles the form; the form then
 * picks the reader, and each reader opens the file again and checks its size limit for itself.
 * Plain files are mapped and parsed in place, while both enciphered forms are pulled in file order
 * through one HashingReader. Saves pass CanWriteDatabase or need a ready key, then stream their
 * pieces into a temporary file. Content hashes reach the caller only after a read or write has
 * succeeded.
 */
#include "store/database_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "base/atomic_file.h"
#include "base/parallel.h"
#include "base/regular_file.h"
#include "store/encrypted_form.h"
#include "store/file_stamp.h"
#include "store/note_recoding.h"
#include "store/plain_form.h"
#include "store/text_cipher.h"

namespace vellumkit {

namespace {

// A plain record can hold a little more than its fields, in its line ends and separator.
constexpr std::uint64_t kMaxPlainFileSize = kMaxDatabaseRecords * (kRecordSize + 16);
// One mark byte stands before the records, so a whole classic file is one byte longer than a
// multiple of kRecordSize.
constexpr std::uint64_t kMaxEncryptedFileSize = 1 + kMaxDatabaseRecords * kRecordSize;
constexpr std::uint64_t kMaxStrongFileSize = LargestStrongFileSize(kMaxDatabaseRecords);

Error TooLargeError(const std::string& path) {
  return Error{ErrorKind::TooLarge, "\"" + path +
                                        "\" is far larger than any database and was not "
                                        "opened. The limit is " +
                                        std::to_string(kMaxDatabaseRecords) + " notes."};
}

// `records` is the size of the table that did not fit, 0 when the file itself did not.
Error OutOfMemoryError(const std::string& path, std::size_t records) {
  // Stays empty when `records` is 0, so the message then names only the file.
  std::string need;
  if (records > 0) need = ": its " + std::to_string(records) + " records do not fit";
  return Error{
      ErrorKind::OutOfMemory,
      "There is not enough memory to open \"" + path + "\"" + need + ". Nothing was changed.",
      ENOMEM};
}

// A read-only view of a whole file whose pages can be let go once they are read.
class MappedFile {
 public:
  // An empty file is left unmapped, since mmap refuses a length of 0; Failed() does not count that
  // as an error. When mmap fails, nothing runs after it, so errno still holds its reason for the
  // caller.
  MappedFile(int fd, std::size_t size) : m_size(size) {
    if (size == 0) return;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return;
    m_data = static_cast<char*>(data);
    ::madvise(m_data, m_size, MADV_SEQUENTIAL);
  }
  // The destructor unmaps the pages, so a copy would unmap the same range a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (m_data) ::munmap(m_data, m_size);
  }
  bool Failed() const { return m_size != 0 && !m_data; }
  // Empty both for an empty file and for a failed mapping, so Failed() has to be asked first.
  std::string_view View() const { return {m_data, m_data ? m_size : 0}; }
  // The pages that lie whole between `from` and `to` are read; letting go of them keeps the
  // load's memory to the table. Any thread may let go of its own range.
  void Release(std::size_t from, std::size_t to) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, so a page shared with a neighbouring part stays.
    // With pages of 4096 bytes, 5000 to 13000 gives 8192 to 12288: one page goes. A released page
    // that is touched again is read from the file once more, so the view stays usable.
    const std::size_t begin = (from + page - 1) / page * page;
    const std::size_t end = to / page * page;
    // A range without one whole page gives `end` at or below `begin`; without this return the
    // subtraction below would wrap to a huge length.
    if (!m_data || end <= begin) return;
    ::madvise(m_data + begin, end - begin, MADV_DONTNEED);
  }

 private:
  char* m_data = nullptr;
  std::size_t m_size;
};

// Loops because read may give fewer bytes than asked for. True means that all `size` bytes
// arrived; on false errno holds the reason, which HashingReader passes on. The descriptor's offset
// moves along, so the next call goes on where this one stopped.
bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // the file ended early: it shrank while being read
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads a file from its start, adding what it reads to a hash when one is asked for.
class HashingReader {
 public:
  HashingReader(int fd, const std::string& path, std::uint64_t* content_hash)
      : m_fd(fd), m_path(path), m_content_hash(content_hash) {}

  // The bytes enter the hash in the order of the calls, so the file must be read front to back
  // without gaps for the hash to be that of its content.
  Status Read(char* into, std::size_t size) {
    if (!ReadAll(m_fd, into, size)) return ReadError(m_path, errno);
    if (m_content_hash) m_hash.Add(into, size);
    return Success();
  }
  // Hashes whatever the reads left of the file, which is no part of the database, so that
  // the hash is that of the whole file.
  Status Finish() {
    if (!m_content_hash) return Success();
    char rest[4096];
    for (;;) {
      // Here a read of 0 bytes is the expected end and no error, unlike in ReadAll, which knows
      // how many bytes must come.
      const ssize_t n = ::read(m_fd, rest, sizeof rest);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ReadError(m_path, errno);
      if (n == 0) break;
      m_hash.Add(rest, static_cast<std::size_t>(n));
    }
    *m_content_hash = m_hash.Value();
    return Success();
  }

 private:
  int m_fd;
  // A reference, not a copy: the path must outlive the reader.
  const std::string& m_path;
  // Null when no hash is wanted. Only Finish writes through it, so a load that fails earlier
  // leaves the caller's value alone.
  std::uint64_t* m_content_hash;
  ContentHash m_hash;
};

// Adds the first `size` bytes of the file to `hash`, read for themselves.
Status HashFile(int fd, const std::string& path, std::size_t size, ContentHash& hash) {
  std::vector<char> piece(1u << 20);
  for (std::size_t done = 0; done < size;) {
    const std::size_t wanted = std::min(piece.size(), size - done);
    // pread takes its own offset and leaves the descriptor's alone. `done` grows by what really
    // came, so a short read is carried on from its end.
    const ssize_t n = ::pread(fd, piece.data(), wanted, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // An end of file before `size` bytes counts as a failure, since the hash would cover less than
    // the caller's view of the file.
    if (n <= 0) return ReadError(path, n == 0 ? EIO : errno);
    hash.Add(piece.data(), static_cast<std::size_t>(n));
    done += static_cast<std::size_t>(n);
  }
  return Success();
}

std::uint64_t MaxFileSize(DatabaseForm form) {
  switch (form) {
    case DatabaseForm::Encrypted:
      return kMaxEncryptedFileSize;
    case DatabaseForm::Strong:
      return kMaxStrongFileSize;
    default:
      return kMaxPlainFileSize;
  }
}

}  // namespace

namespace {

// FormOfFile sets damaged_mark for two forms only, and the text follows from which of them it was.
Error DamagedMarkError(const std::string& path, DatabaseForm form) {
  const std::string what =
      form == DatabaseForm::Strong
          ? "its first bytes are those that mark the strong form, but changed or cut short"
          : "it has the size of the classic encrypted form, but the byte that marks that "
            "form is changed";
  return Error{ErrorKind::Damaged, "\"" + path + "\" is a damaged encrypted database: " + what +
                                       ". It is not read as plain notes, and it stays as it is."};
}

}  // namespace

Result<DatabaseFileInfo> ProbeDatabaseFile(const std::string& path) {
  auto file = RegularFile::Open(path);
  if (!file) return file.GetError();
  const std::uint64_t size = file.Value().Size();
  char start[kFormProbeSize] = {};
  // The minimum is taken in 64 bits before narrowing: a file of 20 bytes gives 20, a huge one
  // kFormProbeSize. An empty file gives 0 and skips the read.
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof start));
  if (wanted > 0 &&
      ::pread(file.Value().Descriptor(), start, wanted, 0) != static_cast<ssize_t>(wanted)) {
    return ReadError(path, errno);
  }
  const FileForm form = FormOfFile(std::string_view(start, wanted), size);
  // The limit depends on the form, so the form is settled first. Size is judged before damage, so
  // an oversized file with a damaged mark is reported as too large.
  if (size > MaxFileSize(form.form)) return TooLargeError(path);
  if (form.damaged_mark) return DamagedMarkError(path, form.form);
  if (std::optional<Error> damage = DamageSeenWithoutPassword(path, form.form, size)) {
    return *damage;
  }
  return DatabaseFileInfo{form.form, size};
}

std::optional<Error> PlainLayoutProblem(const std::string& path, const PlainLoadReport& report) {
  if (report.cut_fields == 0) return std::nullopt;
  return Error{ErrorKind::NotADatabase,
               "\"" + path + "\" is not laid out as a Vellumkit database: " +
                   std::to_string(report.cut_fields) +
                   " of its lines are longer than the fields of a note and were cut, so saving "
                   "it would lose their ends."};
}

// Parses the file straight from its mapping, then settles the table's code page. `content_hash`
// and `report` are filled only at the end, so a refused or failed load leaves them untouched.
Result<NotesTable> ReadPlainDatabase(const std::string& path, PlainLoadReport* report,
                                     std::uint64_t* content_hash, MemoryCheck fits_in_memory) {
  auto file = RegularFile::Open(path);
  if (!file) return file.GetError();
  if (file.Value().Size() > kMaxPlainFileSize) return TooLargeError(path);
  MappedFile mapped(file.Value().Descriptor(), static_cast<std::size_t>(file.Value().Size()));
  if (mapped.Failed()) {
    // errno is still that of mmap here; a call placed between the mapping and this test could
    // overwrite it.
    if (errno == ENOMEM) return OutOfMemoryError(path, 0);
    return ReadError(path, errno);
  }
  const std::string_view content = mapped.View();
  PlainLoad how;
  how.threads = UsableCores();
  how.max_records = kMaxDatabaseRecords;
  how.fits_in_memory = fits_in_memory;
  // Read in one part, the file is hashed as it is read, before its pages go; read in several
  // at once, it is hashed beside them by a thread of its own that reads it for itself, so
  // that the parts can let go of their pages as they like.
  const bool in_parts = PlainLoadParts(content.size(), how) > 1;
  // Needs no lock: read in one part, only the callback below adds to it; read in several, only
  // HashFile does.
  ContentHash hash;
  how.read = [&](std::size_t from, std::size_t to) {
    // Hashing comes before the release, as pages let go first would have to be fetched from the
    // file again.
    if (content_hash && !in_parts) hash.Add(content.substr(from, to - from));
    mapped.Release(from, to);
  };
  // Starts as a success because the hashing task may not run at all, and the check after the parse
  // looks at it either way.
  Status hashed = Success();
  std::optional<NotesTable> table;
  PlainLoadReport cuts;
  try {
    // Task 0 parses; task 1 exists only when a hash is wanted and the parse runs in parts. They
    // write to separate variables, `table` and `cuts` against `hashed` and `hash`, which are read
    // here only after RunAtOnce.
    RunAtOnce(in_parts && content_hash ? 2 : 1, [&](std::size_t task) {
      if (task == 0) {
        table = ParsePlainDatabase(content, how, &cuts);
      } else {
        hashed = HashFile(file.Value().Descriptor(), path, content.size(), hash);
      }
    });
    // A table over the limit is refused below, so no code page is guessed for it.
    if (table->Count() <= kMaxDatabaseRecords) {
      TakeCodePage(*table, GuessCodePage(*table), cuts.cut_fields > 0);
    }
  } catch (const std::bad_alloc&) {
    // The table was not finished, so the number of records for the message is counted from the
    // mapped text.
    return OutOfMemoryError(path, CountPlainRecords(content));
  }
  if (!hashed) return hashed.GetError();
  if (table->Count() > kMaxDatabaseRecords) return TooLargeError(path);
  if (content_hash) *content_hash = hash.Value();
  if (report) *report = cuts;
  return std::move(*table);
}

Result<NotesTable> ReadEncryptedDatabase(const std::string& path, std::string_view key,
                                         bool open_anyway, std::uint64_t* content_hash,
                                         MemoryCheck fits_in_memory) {
  if (key.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
  auto file = RegularFile::Open(path);
  if (!file) return file.GetError();
  const int fd = file.Value().Descriptor();
  const std::uint64_t size = file.Value().Size();
  if (size > kMaxEncryptedFileSize) return TooLargeError(path);
  // Guards the subtraction: for an empty file, size - 1 would wrap to the largest 64-bit number.
  const std::uint64_t image_size = size == 0 ? 0 : size - 1;
  const std::size_t count = EncryptedRecordCount(image_size);
  if (count == 0) return DamagedFileError("\"" + path + "\"");
  HashingReader reader(fd, path, content_hash);
  char marker;
  // Reading the mark moves the descriptor to the first record and brings the byte into the hash,
  // which must cover the whole file.
  if (Status got = reader.Read(&marker, 1); !got) return got.GetError();
  auto table = LoadEncryptedRecords(
      image_size, [&](char* into, std::size_t bytes) { return reader.Read(into, bytes); }, key,
      open_anyway, fits_in_memory);
  // The loader knows neither path nor file, so its memory error is replaced by one that names the
  // file and its record count.
  if (!table && table.GetError().kind == ErrorKind::OutOfMemory) {
    return OutOfMemoryError(path, count);
  }
  // Returns before Finish, so a wrong password leaves `content_hash` unset and the caller can
  // simply try again with another.
  if (!table) return table;
  if (Status rest = reader.Finish(); !rest) return rest.GetError();
  TakeCodePage(table.Value(), GuessCodePage(table.Value()), false);
  return table;
}

Result<LoadedDatabase> ReadStrongDatabase(const std::string& path, std::string_view password,
                                          std::uint64_t* content_hash, MemoryCheck fits_in_memory) {
  return ReadStrongDatabase(path, KeyOfPassword(password), content_hash, fits_in_memory);
}

// Header and notes come through the same reader, so the header must be read first: the notes start
// where it left the descriptor. `key` is a source rather than a key because the derivation needs
// parameters that are known only once the file is read.
Result<LoadedDatabase> ReadStrongDatabase(const std::string& path, const StrongKeySource& key,
                                          std::uint64_t* content_hash, MemoryCheck fits_in_memory) {
  auto file = RegularFile::Open(path);
  if (!file) return file.GetError();
  const std::uint64_t size = file.Value().Size();
  if (size > kMaxStrongFileSize) return TooLargeError(path);
  HashingReader reader(file.Value().Descriptor(), path, content_hash);
  const ByteSource read = [&](char* into, std::size_t bytes) { return reader.Read(into, bytes); };
  const std::string name = "\"" + path + "\"";
  auto header = ReadStrongHeader(size, read, name);
  if (!header) return header.GetError();
  auto loaded = ReadStrongNotes(header.Value(), read, key, name, fits_in_memory);
  if (!loaded && loaded.GetError().kind == ErrorKind::OutOfMemory) {
    return OutOfMemoryError(path, header.Value().notes);
  }
  if (!loaded) return loaded;
  if (Status rest = reader.Finish(); !rest) return rest.GetError();
  return loaded;
}

std::optional<Error> DamageSeenWithoutPassword(const std::string& path, DatabaseForm form,
                                               std::uint64_t size) {
  if (form == DatabaseForm::Encrypted) {
    if (EncryptedRecordCount(size == 0 ? 0 : size - 1) != 0) return std::nullopt;
    return DamagedFileError("\"" + path + "\"");
  }
  if (form != DatabaseForm::Strong) return std::nullopt;
  auto file = RegularFile::Open(path);
  // A file that does not open is not called damaged; the load that follows meets the same trouble
  // and reports it.
  if (!file) return std::nullopt;
  HashingReader reader(file.Value().Descriptor(), path, nullptr);
  auto header = ReadStrongHeader(
      file.Value().Size(), [&](char* into, std::size_t bytes) { return reader.Read(into, bytes); },
      "\"" + path + "\"");
  // Only damage counts here. Other errors, such as a failed read, are dropped and left to the real
  // load.
  if (header || header.GetError().kind != ErrorKind::Damaged) return std::nullopt;
  return header.GetError();
}

// Brings the three readers to one result type. `open_anyway` reaches only the classic reader, and
// the plain reader gets no report, so a caller that must know about cut lines calls
// ReadPlainDatabase itself, as Database::LoadFrom does.
Result<LoadedDatabase> ReadDatabase(const std::string& path, DatabaseForm form,
                                    std::string_view password, bool open_anyway,
                                    std::uint64_t* content_hash, MemoryCheck fits_in_memory) {
  if (form == DatabaseForm::Strong) {
    return ReadStrongDatabase(path, password, content_hash, fits_in_memory);
  }
  auto table =
      form == DatabaseForm::Encrypted
          ? ReadEncryptedDatabase(path, password, open_anyway, content_hash, fits_in_memory)
          : ReadPlainDatabase(path, nullptr, content_hash, fits_in_memory);
  if (!table) return table.GetError();
  LoadedDatabase loaded;
  loaded.notes = std::move(table.Value());
  return loaded;
}

Status CanWriteDatabase(const NotesTable& table, DatabaseForm form, std::string_view password) {
  // Returns for both enciphered forms, so the search for notes that the plain form cannot hold
  // runs for plain saves only.
  if (IsEncrypted(form)) {
    if (password.empty()) {
      return Error{ErrorKind::WriteFailed, "An encrypted save needs a password."};
    }
    return Success();
  }
  if (auto problem = FindPlainFormProblem(table)) {
    // The name is stored in the table's own code page and has to become UTF-8 for the message.
    const std::string name =
        DatabaseTextToUtf8(table.Trimmed(problem->index, NoteField::Name), table.TextCodePage());
    return Error{ErrorKind::PlainFormCannotHold,
                 "The note \"" + name + "\" (number " + std::to_string(problem->index) +
                     ") cannot be saved as plain text: " + problem->reason +
                     ", so the next load would not give it back. Save the database encrypted, or "
                     "change the note. The file on disk was not changed."};
  }
  return Success();
}

Status FormatDatabase(const NotesTable& table, DatabaseForm form, std::string_view password,
                      const std::function<void(std::string_view)>& write) {
  switch (form) {
    case DatabaseForm::Encrypted:
      FormatEncryptedDatabase(table, password, write);
      return Success();
    case DatabaseForm::Strong: {
      // Each call derives a new key, before the first piece goes out, so a failure here has
      // written nothing. The other two forms have no failure to return.
      auto key = StrongKey::ForNewSave(password);
      if (!key) return key.GetError();
      FormatStrongDatabase(table, key.Value(), write);
      return Success();
    }
    default:
      FormatPlainDatabase(table, write);
      return Success();
  }
}

Status WriteDatabase(const std::string& path, const NotesTable& table, DatabaseForm form,
                     std::string_view password, std::uint64_t* content_hash,
                     std::optional<StrongKey>* strong_key, const FileSystemCalls& calls) {
  if (Status writable = CanWriteDatabase(table, form, password); !writable) return writable;
  if (form == DatabaseForm::Strong) {
    // The key is derived before the file is touched: a derivation that fails writes nothing.
    auto key = StrongKey::ForNewSave(password);
    if (!key) return key.GetError();
    Status written = WriteStrongDatabase(path, table, key.Value(), content_hash, calls);
    // Moved out only after the write has used it, and only when that write succeeded, so a caller
    // never holds a key for a file that was not saved.
    if (written && strong_key) strong_key->emplace(std::move(key.Value()));
    return written;
  }
  ContentHash hash;
  Status written = WriteFileAtomically(
      path,
      [&](const ContentWriter& write) {
        // The hash takes the same pieces in the same order as the file, which gives the stamp
        // without reading the file back. The result tells WriteFileAtomically whether the content
        // is complete.
        return static_cast<bool>(FormatDatabase(table, form, password, [&](std::string_view piece) {
          hash.Add(piece);
          write(piece);
        }));
      },
      calls);
  if (written && content_hash) *content_hash = hash.Value();
  return written;
}

// Takes a finished key, so nothing is derived here and CanWriteDatabase is not asked;
// WriteDatabase does both before it calls this.
Status WriteStrongDatabase(const std::string& path, const NotesTable& table, const StrongKey& key,
                           std::uint64_t* content_hash, const FileSystemCalls& calls) {
  ContentHash hash;
  Status written = WriteFileAtomically(
      path,
      [&](const ContentWriter& write) {
        FormatStrongDatabase(table, key, [&](std::string_view piece) {
          hash.Add(piece);
          write(piece);
        });
        // FormatStrongDatabase reports no failure of its own, so the content counts as complete
        // once it returns.
        return true;
      },
      calls);
  if (written && content_hash) *content_hash = hash.Value();
  return written;
}

}  // namespace vellumkit
