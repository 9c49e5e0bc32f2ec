#include "store/database_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/atomic_file.h"
#include "store/encrypted_form.h"
#include "store/plain_form.h"
#include "store/text_cipher.h"
#include "store/windows1252.h"

namespace vellumkit {

namespace {

// A plain record can hold a little more than its fields, in its line ends and separator.
constexpr std::uint64_t kMaxPlainFileSize = kMaxDatabaseRecords * (kRecordSize + 16);
constexpr std::uint64_t kMaxEncryptedFileSize = 1 + kMaxDatabaseRecords * kRecordSize;
// An encrypted file is read and deciphered in pieces of this size.
constexpr std::size_t kReadPiece = 256u << 10;

Error ReadError(const std::string& path, int error_number) {
  return Error{ErrorKind::ReadFailed,
               "Cannot read \"" + path + "\": " + std::strerror(error_number) + ".", error_number};
}

Error TooLargeError(const std::string& path) {
  return Error{ErrorKind::TooLarge, "\"" + path +
                                        "\" is far larger than any database and was not "
                                        "opened. The limit is " +
                                        std::to_string(kMaxDatabaseRecords) + " notes."};
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// A read-only view of a whole file whose pages can be let go once they are read.
class MappedFile {
 public:
  MappedFile(int fd, std::size_t size) : m_size(size) {
    if (size == 0) return;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return;
    m_data = static_cast<char*>(data);
    ::madvise(m_data, m_size, MADV_SEQUENTIAL);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (m_data) ::munmap(m_data, m_size);
  }
  bool Failed() const { return m_size != 0 && !m_data; }
  std::string_view View() const { return {m_data, m_data ? m_size : 0}; }
  // The pages before `offset` are read; dropping them keeps the load's memory to the table.
  void Release(std::size_t offset) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (m_data) ::madvise(m_data, offset / page * page, MADV_DONTNEED);
  }

 private:
  char* m_data = nullptr;
  std::size_t m_size;
};

Result<struct stat> StatRegularFile(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ReadError(path, errno);
  if (!S_ISREG(info.st_mode)) return ReadError(path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  return info;
}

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

}  // namespace

Result<DatabaseFileInfo> ProbeDatabaseFile(const std::string& path) {
  OpenFile file(path);
  if (file.fd() < 0) {
    if (errno == ENOENT) return Error{ErrorKind::NotFound, "\"" + path + "\" does not exist."};
    return ReadError(path, errno);
  }
  auto info = StatRegularFile(file.fd(), path);
  if (!info) return info.GetError();
  const auto size = static_cast<std::uint64_t>(info.Value().st_size);
  char first = 0;
  if (size > 0 && ::pread(file.fd(), &first, 1, 0) != 1) return ReadError(path, errno);
  const DatabaseForm form =
      first == kEncryptedMarker ? DatabaseForm::Encrypted : DatabaseForm::Plain;
  const std::uint64_t limit =
      form == DatabaseForm::Encrypted ? kMaxEncryptedFileSize : kMaxPlainFileSize;
  if (size > limit) return TooLargeError(path);
  return DatabaseFileInfo{form, size};
}

Result<NotesTable> ReadPlainDatabase(const std::string& path) {
  OpenFile file(path);
  if (file.fd() < 0) return ReadError(path, errno);
  auto info = StatRegularFile(file.fd(), path);
  if (!info) return info.GetError();
  if (static_cast<std::uint64_t>(info.Value().st_size) > kMaxPlainFileSize) {
    return TooLargeError(path);
  }
  MappedFile mapped(file.fd(), static_cast<std::size_t>(info.Value().st_size));
  if (mapped.Failed()) return ReadError(path, errno);
  const auto release = [&](std::size_t offset) { mapped.Release(offset); };
  if (CountPlainRecords(mapped.View(), release) > kMaxDatabaseRecords) {
    return TooLargeError(path);
  }
  mapped.Release(mapped.View().size());
  return ParsePlainDatabase(mapped.View(), release);
}

Result<NotesTable> ReadEncryptedDatabase(const std::string& path, std::string_view key,
                                         bool open_anyway) {
  if (key.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
  OpenFile file(path);
  if (file.fd() < 0) return ReadError(path, errno);
  auto info = StatRegularFile(file.fd(), path);
  if (!info) return info.GetError();
  const auto size = static_cast<std::uint64_t>(info.Value().st_size);
  if (size > kMaxEncryptedFileSize) return TooLargeError(path);
  const std::uint64_t image_size = size == 0 ? 0 : size - 1;
  const std::size_t count = EncryptedRecordCount(image_size);
  if (count == 0) return DamagedFileError("\"" + path + "\"");
  // The records lie in the file exactly as in memory: read them straight into the table,
  // deciphering each piece while it is still in the cache.
  NotesTable table = NotesTable::Uninitialised(count);
  const auto present = static_cast<std::size_t>(
      std::min<std::uint64_t>(image_size, std::uint64_t{count} * kRecordSize));
  if (::lseek(file.fd(), 1, SEEK_SET) != 1) return ReadError(path, errno);
  char* bytes = reinterpret_cast<char*>(table.begin());
  for (std::size_t done = 0; done < present;) {
    const std::size_t piece = std::min(kReadPiece, present - done);
    if (!ReadAll(file.fd(), bytes + done, piece)) return ReadError(path, errno);
    EncryptInPlace(bytes + done, piece, key, done + 1);
    done += piece;
  }
  if (Status status = CompleteEncryptedLoad(table, image_size, open_anyway); !status) {
    return status.GetError();
  }
  return table;
}

Status WriteDatabase(const std::string& path, const NotesTable& table, DatabaseForm form,
                     std::string_view key) {
  if (form == DatabaseForm::Encrypted && key.empty()) {
    return Error{ErrorKind::WriteFailed, "An encrypted save needs a password."};
  }
  if (form == DatabaseForm::Encrypted) {
    return WriteFileAtomically(path, [&](const ContentWriter& write) {
      FormatEncryptedDatabase(table, key, write);
      return true;
    });
  }
  if (auto problem = FindPlainFormProblem(table)) {
    const std::string name = Windows1252ToUtf8(ReadField(table[problem->index].Name));
    return Error{ErrorKind::PlainFormCannotHold,
                 "The note \"" + name + "\" (number " + std::to_string(problem->index) +
                     ") cannot be saved as plain text: " + problem->reason +
                     ", so the next load would split it. Save the database encrypted, or "
                     "change the note. The file on disk was not changed."};
  }
  return WriteFileAtomically(path, [&](const ContentWriter& write) {
    FormatPlainDatabase(table, write);
    return true;
  });
}

}  // namespace vellumkit
