#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vellumkit {

// The system calls that a save makes. Every function below makes them through the set its
// caller passes, the system's own unless a test passes one that makes a call fail; the
// program (AppState) and vellumkit-cli (CliIo) each keep the set their saves use.
struct FileSystemCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  // Opens a file without a name in `folder` for writing, or fails where that is not offered.
  int (*open_nameless)(const char* folder);
  // The extended attributes that mark a temporary as a save's own.
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
};
// The system's own calls.
const FileSystemCalls& SystemFileCalls();

// Writes a file so that it is never seen half-written: the content goes to a temporary
// file beside the target, is flushed to disk and then renamed over the target. On any
// failure the old file stays exactly as it was. `fill` hands the content to `write` and
// returns whether all of it could be had; when not, nothing is replaced.
//
// Only a regular file is replaced (a link is followed to the file it names, and the link
// stays) or a new one created: a folder, FIFO, device or a link to nothing is refused with
// ErrorKind::NotRegularFile, and a file this user may not write with ErrorKind::ReadOnly.
// The temporary has no name until it is complete where the file system allows; a
// temporary that a killed save left behind is removed by the next save of the same file,
// and nothing else: only a file of this user under the temporaries' own name (".notes.txt"
// + ".vellumkit-temp-" + eight letters or digits), not held by a save, and carrying the
// mark a save puts on its temporary wherever the file system holds extended attributes.
using ContentWriter = std::function<void(std::string_view)>;
Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(const ContentWriter& write)>& fill,
                           const FileSystemCalls& calls = SystemFileCalls());
Status WriteFileAtomically(const std::string& path, std::string_view content,
                           const FileSystemCalls& calls = SystemFileCalls());

// What a save to `path` would refuse before writing anything (a read-only file, a folder, a
// link to nothing, a missing folder); success when it could replace the file or make it.
Status CheckSaveTarget(const std::string& path);

// Copies the file at `from` to `to` in the same way: a failed copy leaves `to` as it was.
Status CopyFileAtomically(const std::string& from, const std::string& to,
                          const FileSystemCalls& calls = SystemFileCalls());

// The entries of a new folder that WriteFolderAtomically fills.
class FolderWriter {
 public:
  FolderWriter(int root, std::string shown_path, const FileSystemCalls& calls)
      : m_root(root), m_shown(std::move(shown_path)), m_calls(calls) {}
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;
  ~FolderWriter();

  // A folder in the new folder; `name` is one name, neither "." nor "..", without "/".
  Status AddFolder(const std::string& name);
  // A file in the new folder (`folder` empty) or in one added by AddFolder, with its time of
  // last change set to `modified` when given.
  Status AddFile(const std::string& folder, const std::string& name, std::string_view content,
                 std::optional<std::time_t> modified = std::nullopt);
  // Flushes every file and folder added to disk.
  Status Flush();

 private:
  Result<int> FolderDescriptor(const std::string& folder);
  int m_root;
  std::string m_shown;  // the folder's path in messages
  const FileSystemCalls& m_calls;
  std::map<std::string, int> m_folders;
};

// Makes a folder at `path` that is never seen half-filled: `fill` writes its entries into a
// temporary folder beside it, which is flushed to disk and then renamed to `path`. `path`
// must not exist or be an empty folder, which the new one replaces; a file or a folder that
// holds anything is refused. On any failure nothing is left behind.
Status WriteFolderAtomically(const std::string& path,
                             const std::function<Status(FolderWriter& folder)>& fill,
                             const FileSystemCalls& calls = SystemFileCalls());

// Writes all of `data` to `fd`, going on after an interruption; false, with errno set, when a
// write fails.
bool WriteAll(int fd, std::string_view data, const FileSystemCalls& calls = SystemFileCalls());
// Makes the names in `folder` (a rename, a new file) durable; a folder that refuses is no
// failure.
void SyncFolder(const std::string& folder, const FileSystemCalls& calls = SystemFileCalls());

}  // namespace vellumkit
