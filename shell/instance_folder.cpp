/*
 * Finds a directory that belongs to the current user and that group and others can't write to. Up
 * to three places are tried in order, and the first to pass the check wins. The results of mkdir
 * are ignored, since the check afterwards decides. A notice comes back when the third place is
 * used or when none passes.
 */
#include "shell/instance_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vellumkit {

namespace {

// Makes each missing folder of `path` (the last one private to this user) and tells
// whether it ends up private.
bool MakePrivateFolder(const std::string& path) {
  // The search starts at 1 to skip the root slash: "/a/b/c" makes "/a", then "/a/b", and the call
  // after the loop makes "/a/b/c".
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(path.c_str(), 0700);
  return IsPrivateFolder(path);
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  // Mode 0755 passes, as 0755 & 0022 is 0; mode 0775 leaves 0020 and fails. A path that can't be
  // examined counts as not private.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 0022) == 0;
}

InstanceFolderChoice ChooseInstanceFolder(const char* runtime_dir, const std::string& temp_dir,
                                          const char* home) {
  if (runtime_dir && *runtime_dir == '/' && IsPrivateFolder(runtime_dir)) return {runtime_dir, {}};
  const std::string shared = temp_dir + "/vellumkit-" + std::to_string(::geteuid());
  if (MakePrivateFolder(shared)) return {shared, {}};
  if (!home || *home != '/') return {{}, shared + " is not this user's own folder"};
  const std::string own = std::string(home) + "/.local/state/vellumkit";
  if (!MakePrivateFolder(own)) return {{}, "neither " + shared + " nor " + own + " is private"};
  return {own, shared + " is not this user's own folder; the program uses " + own + " instead"};
}

}  // namespace vellumkit
