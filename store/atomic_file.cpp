/*
 * Replaces a file in one step: the content goes to a temporary file beside the target, is flushed
 * to disk, and is then renamed over the target. The string and copy forms both run through the
 * callback form, so they share its error handling and clean-up. Writing, flushing and renaming go
 * through one table of calls shared by the whole process.
 */
#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vellumkit {

namespace fs = std::filesystem;

FileSystemCalls& SystemCalls() {
  // Callers get a reference to the one table, so replacing an entry changes every later write
  // here.
  static FileSystemCalls calls{::write, ::fsync, ::rename};
  return calls;
}

namespace {

Error WriteError(const std::string& path, int error_number) {
  return Error{ErrorKind::WriteFailed,
               "Cannot write \"" + path + "\": " + std::strerror(error_number) +
                   ". The file on disk was not changed.",
               error_number};
}

// A link is followed, so that the file it names is replaced and the link stays.
fs::path ResolveTarget(const std::string& path) {
  std::error_code error;
  if (fs::is_symlink(path, error)) {
    fs::path target = fs::weakly_canonical(path, error);
    if (!error) return target;
  }
  return path;
}

mode_t CurrentUmask() {
  // The mask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = SystemCalls().write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the data: if 60 of 100 bytes went out, the next round sends
    // the other 40.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SystemCalls().fsync(fd);  // makes the rename durable; a folder that refuses is no failure
  ::close(fd);
}

}  // namespace

Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(const ContentWriter& write)>& fill) {
  const fs::path target = ResolveTarget(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  // The temporary file shares the target's folder because a rename cannot cross file systems.
  // mkostemp fills in the X's in place, so temp then holds the real name.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return WriteError(path, errno);

  struct stat old_file {};
  const bool replacing = ::stat(target.c_str(), &old_file) == 0;
  // mkostemp creates the file for its owner only, so the permissions must be set: the old file's,
  // or for a new file what the umask leaves, such as 0666 & ~022 = 0644.
  if (replacing) {
    ::fchmod(fd, old_file.st_mode & 07777);
    if (::geteuid() == 0) (void)::fchown(fd, old_file.st_uid, old_file.st_gid);
  } else {
    ::fchmod(fd, 0666 & ~CurrentUmask());
  }

  int error_number = 0;
  const bool complete = fill([&](std::string_view piece) {
    // The first failure is kept and later pieces are skipped, so fill need not check its writes.
    if (error_number == 0 && !WriteAll(fd, piece)) error_number = errno;
  });
  // EIO stands for a fill that gave up without a write error.
  if (!complete && error_number == 0) error_number = EIO;
  // Flushing must come before the rename, or a crash could leave the target's name on incomplete
  // data.
  if (error_number == 0 && SystemCalls().fsync(fd) != 0) error_number = errno;
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && SystemCalls().rename(temp.c_str(), target.c_str()) != 0) {
    error_number = errno;
  }
  if (error_number != 0) {
    ::unlink(temp.c_str());
    // The message names the path the caller gave, not the link's target.
    return WriteError(path, error_number);
  }
  SyncFolder(folder);
  return Success();
}

Status CopyFileAtomically(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    return Error{ErrorKind::ReadFailed, "Cannot read \"" + from + "\": " + std::strerror(errno),
                 errno};
  }
  int read_error = 0;
  Status written = WriteFileAtomically(to, [&](const ContentWriter& write) {
    char piece[1 << 16];
    for (;;) {
      const ssize_t n = ::read(in, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) read_error = errno;
      // End of file returns true; a read error returns false, which stops the rename and leaves
      // the destination as it was.
      if (n <= 0) return n == 0;
      write(std::string_view(piece, static_cast<std::size_t>(n)));
    }
  });
  ::close(in);
  // A read error also makes the write report EIO, so it is checked first to name the source file.
  if (read_error != 0) {
    return Error{ErrorKind::ReadFailed,
                 "Cannot read \"" + from + "\": " + std::strerror(read_error), read_error};
  }
  return written;
}

Status WriteFileAtomically(const std::string& path, std::string_view content) {
  return WriteFileAtomically(path, [&](const ContentWriter& write) {
    write(content);
    return true;
  });
}

}  // namespace vellumkit
