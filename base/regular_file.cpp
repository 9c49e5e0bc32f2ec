/*
 * Opens files for reading and refuses whatever is not a regular file, so that a FIFO, a device or
 * a folder ends in an Error. The type is checked by name first and again in Opened, where both
 * ways of opening end, because the name may stand for something else by then. A RegularFile owns
 * its descriptor: a move hands it over and the destructor closes it. ReadSmallFile builds on this
 * to read a whole file up to a limit.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vellumkit {

namespace {

Error MadeUpFileError(const std::string& path) {
  return Error{ErrorKind::NotRegularFile,
               "\"" + path +
                   "\" is no database: it is a file that the system makes up as it is read, "
                   "not a regular file. Nothing was read or written.",
               EINVAL};
}

}  // namespace

Result<RegularFile> RegularFile::Open(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a regular file is accepted and a dangling one is reported as
  // NotFound.
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      return Error{ErrorKind::NotFound, "\"" + path + "\" does not exist.", ENOENT};
    return ReadError(path, errno);
  }
  if (!S_ISREG(info.st_mode)) return NotRegularFileError(path, info.st_mode);
  // Something else may have taken the file's place since: the open must not wait for it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ReadError(path, errno);
  return Opened(fd, path);
}

// Looks name up in the open folder and does not follow it if it is a link; path serves only for
// the error texts. A missing file gives ReadFailed here, not NotFound as in Open.
Result<RegularFile> RegularFile::OpenIn(int folder, const std::string& name,
                                        const std::string& path) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return ReadError(path, errno);
  }
  if (!S_ISREG(info.st_mode)) return NotRegularFileError(path, info.st_mode);
  const int fd =
      ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  // O_NOFOLLOW fails with ELOOP when a link has taken the name since the check. There is no
  // descriptor to ask for a mode, so S_IFLNK is given.
  if (fd < 0 && errno == ELOOP) return NotRegularFileError(path, S_IFLNK);
  if (fd < 0) return ReadError(path, errno);
  return Opened(fd, path);
}

// Takes over fd, also on failure. O_NONBLOCK is needed only for the open itself and is taken off
// again here.
Result<RegularFile> RegularFile::Opened(int fd, const std::string& path) {
  // Made first, so that each early return below closes fd through the destructor.
  RegularFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ReadError(path, errno);
  if (!S_ISREG(info.st_mode)) return NotRegularFileError(path, info.st_mode);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The system's own files (those of /proc) show a size of 0 whatever they hold, and some
  // cannot be read at all: only a file that really ends at once is an empty one.
  char probe;
  // pread gives 1 for a byte found and -1 for an error, and both refuse the file; 0 is a true end.
  // It leaves the file offset alone, so a later read still starts at the first byte.
  if (info.st_size == 0 && ::pread(fd, &probe, 1, 0) != 0) return MadeUpFileError(path);
  file.m_size = static_cast<std::uint64_t>(info.st_size);
  file.m_info = info;
  return file;
}

// The -1 left in other keeps its destructor from closing the descriptor that now belongs here.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_info(other.m_info) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this test a self-move would close the very descriptor it keeps.
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_size = other.m_size;
    m_info = other.m_info;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (m_fd >= 0) ::close(m_fd);
}

Result<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  auto file = RegularFile::Open(path);
  if (!file) return file.GetError();
  return ReadSmallFile(file.Value(), path, limit);
}

// Reads from the descriptor's current offset and leaves it at the end, so a second call on the
// same file would return an empty string.
Result<std::string> ReadSmallFile(const RegularFile& file, const std::string& path,
                                  std::size_t limit) {
  const auto too_large = [&] {
    // The shift gives whole units of 1048576 bytes, rounded down: a limit of 16777216 reads as 16
    // MB.
    return Error{ErrorKind::TooLarge, "\"" + path + "\" is larger than " +
                                          std::to_string(limit >> 20) + " MB and was not read."};
  };
  if (file.Size() > limit) return too_large();
  std::string content;
  content.reserve(static_cast<std::size_t>(file.Size()));
  char piece[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.Descriptor(), piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadError(path, errno);
    if (n == 0) return content;
    content.append(piece, static_cast<std::size_t>(n));
    // Tested after each piece, so content exceeds the limit by at most 65536 bytes before the read
    // is given up.
    if (content.size() > limit) return too_large();  // it grew while being read
  }
}

std::optional<std::string> RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence the free below. It fails
  // if a part of the path does not exist.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

std::string_view DescribeFileType(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a link to a file that does not exist";
  if (S_ISREG(mode)) return "a regular file";
  return "an unknown kind of file";
}

Error NotRegularFileError(const std::string& path, mode_t mode) {
  // No system call has failed at this point, so the error number is chosen by type: EISDIR for a
  // folder, EINVAL for the rest.
  return Error{ErrorKind::NotRegularFile,
               "\"" + path + "\" is " + std::string(DescribeFileType(mode)) +
                   ", not a regular file. Nothing was read or written.",
               S_ISDIR(mode) ? EISDIR : EINVAL};
}

Error ReadError(const std::string& path, int error_number) {
  return Error{ErrorKind::ReadFailed,
               "Cannot read \"" + path + "\": " + std::strerror(error_number) + ".", error_number};
}

}  // namespace vellumkit
