/*
 * Walks a folder tree and hands each note-like file to a callback, or its path and a reason to
 * another. Each folder is listed whole and sorted, then its entries are opened through the
 * folder's own descriptor while it stays open. A folder leads back into the walk one level deeper;
 * a file passes the checks of name, link, kind, identity and size in that order. The answer of
 * `take` travels back up through every level, so one "no" ends the whole walk.
 */
#include "store/text_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/regular_file.h"

namespace vellumkit {

namespace {

// Changes only A to Z, so bytes of other encodings stay as they are, whatever the locale.
std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
  return text;
}

// The name without its extension when it is named as notes are.
std::optional<std::string> StemOfNoteName(const std::string& name) {
  // The last dot counts: "a.b.txt" has the stem "a.b", while "a." has the extension "." and is no
  // note.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  const std::string extension = LowerAscii(name.substr(dot));
  if (extension == ".txt" || extension == ".md") return name.substr(0, dot);
  return std::nullopt;
}

std::string CannotRead(const char* what, int error_number) {
  return std::string(what) + " cannot be read: " + std::strerror(error_number);
}

// Keeps references to the two callbacks, so it must not outlive the call that received them.
class FolderWalk {
 public:
  FolderWalk(std::string root, std::string real_root, std::optional<FileIdentity> skip,
             const std::function<bool(TextFile&&)>& take,
             const std::function<void(const std::string&, const std::string&)>& refuse)
      : m_root(std::move(root)),
        m_real_root(std::move(real_root)),
        m_skip(skip),
        m_take(take),
        m_refuse(refuse) {}

  // Walks the open folder `fd` (closed at the end) at `below` (empty, or ending in "/").
  bool Walk(int fd, const std::string& below, const std::string& top_folder, int depth) {
    // fdopendir takes `fd` over, and closedir then closes it; only when it fails must `fd` be
    // closed by hand.
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
      ::close(fd);
      m_refuse(below, CannotRead("the folder", errno));
      return true;
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    // readdir returns null both at the end and on an error; only errno tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
      // This also drops "." and "..", without which the walk would go round in circles.
      if (entry->d_name[0] != '.') entries.emplace_back(entry->d_name, entry->d_type);
    }
    const int read_error = errno;
    // By bytes, so "B" comes before "a"; names within a folder are unique, so the type never
    // decides.
    std::sort(entries.begin(), entries.end());
    bool go_on = true;
    // The entries read before the error are still walked.
    if (read_error != 0) {
      m_refuse(below, CannotRead("the folder", read_error));
    }
    for (const auto& [name, type] : entries) {
      if (!go_on) break;
      go_on = Entry(::dirfd(folder), name, type, below, top_folder, depth);
    }
    ::closedir(folder);
    return go_on;
  }

  TextFolderScan scan;

 private:
  void LeaveOut(const std::string& path) {
    if (scan.left_out++ == 0) scan.first_left_out = path;
  }

  // Returns true so that a refused entry does not stop the walk.
  bool Refuse(const std::string& path, const std::string& reason) {
    m_refuse(path, reason);
    return true;
  }

  // Handles one entry and returns whether to go on; only `take` can make that false.
  bool Entry(int parent, const std::string& name, unsigned char type, const std::string& below,
             const std::string& top_folder, int depth) {
    const std::string path = below + name;
    struct stat info {};
    if (type == DT_UNKNOWN) {  // a file system that does not say; lstat does
      if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return Refuse(path, CannotRead("it", errno));
      }
      // Anything that is neither folder nor link passes as a file here; the opening below finds
      // out pipes and devices.
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
      // Entries of the outermost folder have depth 0, so 64 nested folders are walked and a folder
      // within the last is refused.
      if (depth >= kMaxFolderDepth) {
        return Refuse(path, "it lies deeper than " + std::to_string(kMaxFolderDepth) + " folders");
      }
      // O_NOFOLLOW makes this fail if a link has taken the folder's place since it was listed.
      const int fd =
          ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return Refuse(path, CannotRead("the folder", errno));
      // Walk closes `fd`. For "Work/Old/a.txt" the top folder is set to "Work" at depth 0 and
      // passed down unchanged.
      return Walk(fd, path + "/", depth == 0 ? name : top_folder, depth + 1);
    }
    // Tested only after folders, so a folder named "old.png" is still walked.
    const auto stem = StemOfNoteName(name);
    if (!stem) {
      LeaveOut(path);
      return true;
    }
    // A placeholder that both branches below replace.
    Result<RegularFile> file = Error{ErrorKind::NotFound, {}};
    if (type == DT_LNK) {
      const auto real = RealPath(m_root + path);
      if (!real && errno == ENOENT)
        return Refuse(path, "it is a link to a file that does not exist");
      if (!real) return Refuse(path, CannotRead("the link", errno));
      // Comes before the test for the outside, so a link to a folder is counted as left out
      // wherever it leads.
      if (::stat(real->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        LeaveOut(path);
        return true;
      }
      // The "/" keeps "/notes2/a.txt" from passing as inside "/notes".
      if (!real->starts_with(m_real_root + "/")) {
        return Refuse(path, "it is a link to a file outside the folder, which is not read");
      }
      file = RegularFile::Open(*real);
    } else {
      file = RegularFile::OpenIn(parent, name, m_root + path);
    }
    if (!file) {
      if (file.GetError().kind != ErrorKind::NotRegularFile) {
        return Refuse(path, CannotRead("it", file.GetError().system_error));
      }
      // Looks again only to word the reason, following a link as the opening did; if the look
      // fails, the type is described from mode 0.
      const int looked = type == DT_LNK
                             ? ::stat((m_root + path).c_str(), &info)
                             : ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
      return Refuse(path, "it is " + std::string(DescribeFileType(looked == 0 ? info.st_mode : 0)) +
                              ", not a regular file");
    }
    const struct stat& opened = file.Value().Info();
    // Compares the opened file, not its name, so the skipped file is also recognized through a
    // link. It is passed over without a word to either callback.
    if (m_skip && opened.st_dev == m_skip->device && opened.st_ino == m_skip->inode) return true;
    auto content = ReadSmallFile(file.Value(), m_root + path, kMaxTextFileBytes);
    if (!content) {
      if (content.GetError().kind == ErrorKind::TooLarge) {
        return Refuse(path, "it is larger than " + std::to_string(kMaxTextFileBytes >> 20) +
                                " MB, far more than a note holds");
      }
      return Refuse(path, CannotRead("it", content.GetError().system_error));
    }
    return m_take(TextFile{path, top_folder, *stem, std::move(content.Value()), opened.st_mtime});
  }

  std::string m_root;  // the folder as given, ending in "/"
  // Without a "/" at the end, and empty when the root is "/", so that adding "/" fits both.
  std::string m_real_root;
  std::optional<FileIdentity> m_skip;
  const std::function<bool(TextFile&&)>& m_take;
  const std::function<void(const std::string&, const std::string&)>& m_refuse;
};

}  // namespace

Result<TextFolderScan> ReadTextFolder(
    const std::string& folder, std::optional<FileIdentity> skip,
    const std::function<bool(TextFile&& file)>& take,
    const std::function<void(const std::string& path, const std::string& reason)>& refuse) {
  // Without O_NOFOLLOW: the folder that was asked for may itself be a link.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    struct stat info {};
    // ENOTDIR also comes from a file in the middle of the path; stat succeeds only when the last
    // name exists, and only then is the message true.
    if (errno == ENOTDIR && ::stat(folder.c_str(), &info) == 0) {
      return Error{ErrorKind::NotRegularFile, "\"" + folder + "\" is no folder.", ENOTDIR};
    }
    if (errno == ENOENT)
      return Error{ErrorKind::NotFound, "\"" + folder + "\" does not exist.", ENOENT};
    return ReadError(folder, errno);
  }
  const auto real = RealPath(folder);
  if (!real) {
    ::close(fd);
    return ReadError(folder, errno);
  }
  const std::string root = folder.ends_with('/') ? folder : folder + "/";
  FolderWalk walk(root, *real == "/" ? "" : *real, skip, take, refuse);
  // The result is dropped because a stop by `take` is no error; the scan then holds the counts up
  // to that point.
  walk.Walk(fd, "", "", 0);
  return walk.scan;
}

}  // namespace vellumkit
