#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/regular_file.h"

namespace vellumkit {

namespace fs = std::filesystem;

namespace {

int OpenNameless(const char* folder) {
  return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

}  // namespace

const FileSystemCalls& SystemFileCalls() {
  static const FileSystemCalls calls{::write,      ::fsync,     ::rename,
                                     OpenNameless, ::fsetxattr, ::fgetxattr};
  return calls;
}

namespace {

// A temporary is named "." + the target's name + kTemporaryTag + kTemporarySuffix letters or
// digits: a name nobody gives a file of their own by accident.
constexpr std::string_view kTemporaryTag = ".vellumkit-temp-";
constexpr std::size_t kTemporarySuffix = 8;
// Where the file system allows, a temporary also carries this mark from the moment it is
// made until it has become the target; a file without it is never taken for a leftover.
constexpr const char* kTemporaryMark = "user.vellumkit.temporary";
constexpr std::string_view kTemporaryMarkValue = "save in progress";

Error WriteError(const std::string& path, int error_number) {
  return Error{ErrorKind::WriteFailed,
               "Cannot write \"" + path + "\": " + std::strerror(error_number) +
                   ". The file on disk was not changed.",
               error_number};
}

Error ReadOnlyError(const std::string& path) {
  return Error{ErrorKind::ReadOnly,
               "\"" + path +
                   "\" is read-only. It was not changed; save under another name, or "
                   "make the file writable first.",
               EACCES};
}

struct SaveTarget {
  fs::path path;  // links followed
  std::optional<struct stat> existing;
};

// Where the save goes: the regular file at `path` or behind its links, or a new file.
Result<SaveTarget> ResolveSaveTarget(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return NotRegularFileError(path, info.st_mode);
    auto real = RealPath(path);
    if (!real) return WriteError(path, errno);
    // Write bits decide even for root, as in editors: a file made read-only stays so.
    if (::access(real->c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0) {
      return ReadOnlyError(path);
    }
    return SaveTarget{fs::path(*real), info};
  }
  if (errno != ENOENT) return WriteError(path, errno);
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0) return NotRegularFileError(path, link.st_mode);

  const fs::path given(path);
  const fs::path name = given.filename();
  if (name.empty() || name == "." || name == "..") return WriteError(path, EISDIR);
  auto folder = RealPath(given.has_parent_path() ? given.parent_path().string() : ".");
  if (!folder) return WriteError(path, errno);
  return SaveTarget{fs::path(*folder) / name, std::nullopt};
}

}  // namespace

Status CheckSaveTarget(const std::string& path) {
  auto target = ResolveSaveTarget(path);
  if (!target) return target.GetError();
  return Success();
}

namespace {

// The start of the names of the target's temporaries. A name too long for the folder keeps
// only as much of the target's name as fits, cut where no character is split.
std::string TemporaryStem(const fs::path& target) {
  std::string name = target.filename().string();
  const std::size_t room = NAME_MAX - 1 - kTemporaryTag.size() - kTemporarySuffix;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + std::string(kTemporaryTag);
}

bool IsTemporaryName(const std::string& entry, const std::string& stem) {
  if (entry.size() != stem.size() + kTemporarySuffix || !entry.starts_with(stem)) return false;
  for (std::size_t i = stem.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void MarkAsTemporary(int fd, const FileSystemCalls& calls) {
  // A file system without extended attributes leaves the name alone to tell.
  (void)calls.fsetxattr(fd, kTemporaryMark, kTemporaryMarkValue.data(), kTemporaryMarkValue.size(),
                        0);
}

// The file carries the mark, or its file system can carry none, so its name must do.
bool CarriesTemporaryMark(int fd, const FileSystemCalls& calls) {
  char value[kTemporaryMarkValue.size()] = {};
  const ssize_t n = calls.fgetxattr(fd, kTemporaryMark, value, sizeof value);
  if (n < 0) return errno == ENOTSUP || errno == EOPNOTSUPP;
  return std::string_view(value, static_cast<std::size_t>(n)) == kTemporaryMarkValue;
}

// Removes the temporaries of the target that killed saves left: a regular file of this user
// under a temporary's name that carries the mark where its file system allows one, and that
// no save holds (a save holds a lock on its temporary until the rename).
void RemoveStaleTemporaries(const fs::path& target, const FileSystemCalls& calls) {
  const std::string stem = TemporaryStem(target);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    if (!IsTemporaryName(entry.path().filename().string(), stem)) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        CarriesTemporaryMark(fd, calls) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(entry.path().c_str());
    }
    ::close(fd);
  }
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kTemporarySuffix] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// Gives the temporary a free name beside the target: `make` tries one and returns 0 or the
// errno; a name that is taken is tried again with other letters.
int NameTemporary(const fs::path& target, std::string& temp,
                  const std::function<int(const std::string&)>& make) {
  const std::string stem = (target.parent_path() / TemporaryStem(target)).string();
  int error_number = EEXIST;
  for (int attempt = 0; attempt < 100 && error_number == EEXIST; ++attempt) {
    temp = stem + RandomSuffix();
    error_number = make(temp);
  }
  if (error_number != 0) temp.clear();
  return error_number;
}

// A named temporary, for a file system that offers no nameless files; -1 and errno on failure.
int CreateNamedTemporary(const fs::path& target, std::string& temp) {
  int fd = -1;
  const int error_number = NameTemporary(target, temp, [&](const std::string& name) {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd < 0 ? errno : 0;
  });
  errno = error_number;
  return fd;
}

// Gives a complete nameless file a temporary name beside the target, so it can be renamed.
int LinkNameless(int fd, const fs::path& target, std::string& temp) {
  const std::string own = "/proc/self/fd/" + std::to_string(fd);
  return NameTemporary(target, temp, [&](const std::string& name) {
    return ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                           : errno;
  });
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool WriteAll(int fd, std::string_view data, const FileSystemCalls& calls) {
  while (!data.empty()) {
    const ssize_t n = calls.write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const std::string& folder, const FileSystemCalls& calls) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  calls.fsync(fd);  // makes the rename durable; a folder that refuses is no failure
  ::close(fd);
}

Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(const ContentWriter& write)>& fill,
                           const FileSystemCalls& calls) {
  auto resolved = ResolveSaveTarget(path);
  if (!resolved) return resolved.GetError();
  const fs::path& target = resolved.Value().path;
  const fs::path folder = target.parent_path();
  RemoveStaleTemporaries(target, calls);

  std::string temp;
  int fd = calls.open_nameless(folder.c_str());
  if (fd < 0) fd = CreateNamedTemporary(target, temp);
  if (fd < 0) return WriteError(path, errno);
  ::flock(fd, LOCK_EX);  // held until the rename, so no other save takes it for stale
  MarkAsTemporary(fd, calls);

  if (const auto& old_file = resolved.Value().existing) {
    ::fchmod(fd, old_file->st_mode & 07777);
    if (::geteuid() == 0) (void)::fchown(fd, old_file->st_uid, old_file->st_gid);
  } else {
    ::fchmod(fd, 0666 & ~CurrentUmask());
  }

  int error_number = 0;
  const bool complete = fill([&](std::string_view piece) {
    if (error_number == 0 && !WriteAll(fd, piece, calls)) error_number = errno;
  });
  if (!complete && error_number == 0) error_number = EIO;
  if (error_number == 0 && calls.fsync(fd) != 0) error_number = errno;
  if (error_number == 0 && temp.empty()) error_number = LinkNameless(fd, target, temp);
  if (error_number == 0 && calls.rename(temp.c_str(), target.c_str()) != 0) {
    error_number = errno;
  }
  if (error_number != 0 && !temp.empty()) ::unlink(temp.c_str());
  if (error_number == 0) ::fremovexattr(fd, kTemporaryMark);  // it is the target now
  ::close(fd);  // after the rename, which the lock covers; fsync has already seen every error
  if (error_number != 0) return WriteError(path, error_number);
  SyncFolder(folder, calls);
  return Success();
}

Status CopyFileAtomically(const std::string& from, const std::string& to,
                          const FileSystemCalls& calls) {
  auto in = RegularFile::Open(from);
  if (!in) return in.GetError();
  int read_error = 0;
  Status written = WriteFileAtomically(
      to,
      [&](const ContentWriter& write) {
        char piece[1 << 16];
        for (;;) {
          const ssize_t n = ::read(in.Value().Descriptor(), piece, sizeof piece);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) read_error = errno;
          if (n <= 0) return n == 0;
          write(std::string_view(piece, static_cast<std::size_t>(n)));
        }
      },
      calls);
  if (read_error != 0) return ReadError(from, read_error);
  return written;
}

namespace {

bool IsOneName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

Error FolderError(const std::string& path, const std::string& what, int error_number) {
  return Error{ErrorKind::WriteFailed, "\"" + path + "\" " + what + ". Nothing was written.",
               error_number};
}

}  // namespace

FolderWriter::~FolderWriter() {
  for (const auto& [name, fd] : m_folders) ::close(fd);
}

Status FolderWriter::AddFolder(const std::string& name) {
  if (!IsOneName(name)) return WriteError(m_shown + "/" + name, EINVAL);
  if (::mkdirat(m_root, name.c_str(), 0777) != 0) return WriteError(m_shown + "/" + name, errno);
  return Success();
}

Result<int> FolderWriter::FolderDescriptor(const std::string& folder) {
  if (folder.empty()) return m_root;
  if (const auto known = m_folders.find(folder); known != m_folders.end()) return known->second;
  if (!IsOneName(folder)) return WriteError(m_shown + "/" + folder, EINVAL);
  const int fd = ::openat(m_root, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return WriteError(m_shown + "/" + folder, errno);
  m_folders.emplace(folder, fd);
  return fd;
}

Status FolderWriter::AddFile(const std::string& folder, const std::string& name,
                             std::string_view content, std::optional<std::time_t> modified) {
  const std::string shown = m_shown + "/" + (folder.empty() ? "" : folder + "/") + name;
  if (!IsOneName(name)) return WriteError(shown, EINVAL);
  auto parent = FolderDescriptor(folder);
  if (!parent) return parent.GetError();
  const int fd = ::openat(parent.Value(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return WriteError(shown, errno);
  int error_number = WriteAll(fd, content, m_calls) ? 0 : errno;
  if (error_number == 0 && modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
    if (::futimens(fd, times) != 0) error_number = errno;
  }
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number != 0) return WriteError(shown, error_number);
  return Success();
}

Status FolderWriter::Flush() {
  // One flush of the file system that holds the folder writes all of its files at once,
  // where a flush of each file would wait for the disk as often as there are files.
  if (::syncfs(m_root) != 0 || m_calls.fsync(m_root) != 0) return WriteError(m_shown, errno);
  return Success();
}

Status WriteFolderAtomically(const std::string& path,
                             const std::function<Status(FolderWriter& folder)>& fill,
                             const FileSystemCalls& calls) {
  fs::path target;
  mode_t mode = 0777 & ~CurrentUmask();
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return FolderError(path, "is no folder", ENOTDIR);
    std::error_code error;
    if (!fs::is_empty(path, error) || error) {
      return FolderError(path, "is a folder that is not empty", ENOTEMPTY);
    }
    auto real = RealPath(path);
    if (!real) return WriteError(path, errno);
    target = *real;
    mode = info.st_mode & 07777;
  } else {
    if (errno != ENOENT) return WriteError(path, errno);
    auto resolved = ResolveSaveTarget(path);  // a new name in a folder that is there
    if (!resolved) return resolved.GetError();
    target = resolved.Value().path;
  }

  std::string hidden = target.filename().string();
  hidden.insert(hidden.begin(), '.');
  std::string temp = (target.parent_path() / (hidden + ".vellumkit-XXXXXX")).string();
  if (!::mkdtemp(temp.data())) return WriteError(path, errno);
  const int root = ::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Status done = root < 0 ? Status(WriteError(path, errno)) : Success();
  if (done) {
    FolderWriter writer(root, path, calls);
    done = fill(writer);
    if (done) done = writer.Flush();
  }
  if (done && ::fchmod(root, mode) != 0) done = WriteError(path, errno);
  if (done && calls.rename(temp.c_str(), target.c_str()) != 0) {
    done = WriteError(path, errno);
  }
  if (root >= 0) ::close(root);
  if (!done) {
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    return done;
  }
  SyncFolder(target.parent_path(), calls);
  return Success();
}

Status WriteFileAtomically(const std::string& path, std::string_view content,
                           const FileSystemCalls& calls) {
  return WriteFileAtomically(
      path,
      [&](const ContentWriter& write) {
        write(content);
        return true;
      },
      calls);
}

}  // namespace vellumkit
