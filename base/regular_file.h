#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vellumkit {

// A regular file open for reading. Its type is checked before it is opened and the open
// never waits, so a FIFO, a device or a folder given by mistake is refused instead of
// blocking or reading without end; so is a file of the system that shows a size of 0 but
// does not read as empty (/proc/self/mem, /proc/self/status).
class RegularFile {
 public:
  // ErrorKind::NotFound when nothing is there, NotRegularFile for any other kind of file.
  static Result<RegularFile> Open(const std::string& path);
  // The entry `name` of the open folder `folder`, by the same checks, except that a link is
  // not followed but refused as NotRegularFile; `path` names it in messages.
  static Result<RegularFile> OpenIn(int folder, const std::string& name, const std::string& path);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  int Descriptor() const { return m_fd; }
  std::uint64_t Size() const { return m_size; }
  // What the system said of the file when it was opened (its identity, times, ...).
  const struct stat& Info() const { return m_info; }

 private:
  RegularFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
  // Checks what was opened at `fd` and makes it block again.
  static Result<RegularFile> Opened(int fd, const std::string& path);
  int m_fd;
  std::uint64_t m_size;
  struct stat m_info {};
};

// The whole of a small regular file; ErrorKind::TooLarge when it holds more than `limit` bytes.
Result<std::string> ReadSmallFile(const std::string& path, std::size_t limit);
// The same for a file opened already, read from where it stands; `path` names it in messages.
Result<std::string> ReadSmallFile(const RegularFile& file, const std::string& path,
                                  std::size_t limit);

// The path with every link followed and every "." and ".." resolved; nothing, with errno
// set, when some part of it is not there.
std::optional<std::string> RealPath(const std::string& path);

// "a folder", "a FIFO", "a device", ...: what stands at a path instead of a regular file.
std::string_view DescribeFileType(mode_t mode);

// The error for a path where a regular file was expected and `mode` was found.
Error NotRegularFileError(const std::string& path, mode_t mode);

// The error for a file that could not be opened or read, with the system's reason.
Error ReadError(const std::string& path, int error_number);

}  // namespace vellumkit
