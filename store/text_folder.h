#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace vellumkit {

// Far more than any note holds, even in UTF-8 and with a front matter: a larger file is no
// note and is not read.
inline constexpr std::size_t kMaxTextFileBytes = 1u << 20;
// Deeper than any notebook is nested.
inline constexpr int kMaxFolderDepth = 64;

// A file below the folder, named as notes are: ending in .txt or .md (in capitals or not),
// or without any extension.
struct TextFile {
  std::string path;        // below the folder, its names joined by "/", bytes as they are
  std::string top_folder;  // the folder right below the folder that holds it; empty at the top
  std::string stem;        // its name without the extension
  std::string content;
  std::time_t modified;
};

// What the walk left out: entries of other names (attachments, pictures, ...) and links to
// folders. Hidden entries (their names start with a dot) are not counted.
struct TextFolderScan {
  std::size_t left_out = 0;
  std::string first_left_out;  // the path of the first of them
};

// A file that must not be read, though named as notes are: the database being written.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// Reads every file below `folder` that is named as notes are, in the order of their names,
// byte by byte, the files of a folder among its folders. Hidden files and folders are left
// alone. Every file is read as the program reads files: only a regular file, at most
// kMaxTextFileBytes. A link is read only when it names a regular file inside the folder, and
// a link to a folder is never followed; so nothing outside the folder is read, and no loop
// of links makes the walk endless.
//
// `take` is given each file read and returns whether to go on; `refuse` each file named as
// notes are that cannot be read, with the reason. The error is for `folder` itself.
Result<TextFolderScan> ReadTextFolder(
    const std::string& folder, std::optional<FileIdentity> skip,
    const std::function<bool(TextFile&& file)>& take,
    const std::function<void(const std::string& path, const std::string& reason)>& refuse);

}  // namespace vellumkit
