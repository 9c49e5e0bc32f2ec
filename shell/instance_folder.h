#pragma once

#include <string>

namespace vellumkit {

struct InstanceFolderChoice {
  std::string folder;
  // Set when a folder could not be trusted and another was taken: what to tell the user.
  std::string notice;
};

// The per-user folder of the single-instance lock and socket: `runtime_dir`
// ($XDG_RUNTIME_DIR) when it is a private folder of this user, else "vellumkit-<uid>" in
// `temp_dir`; when that one belongs to somebody else (or is a link), a folder under `home`
// that only this user can reach. Folders that do not exist are made, readable by the user
// alone. An empty folder when none can be had.
InstanceFolderChoice ChooseInstanceFolder(const char* runtime_dir, const std::string& temp_dir,
                                          const char* home);

// A folder that only this user can write to and that is no link: nobody else can hold
// the lock in it or answer on its socket.
bool IsPrivateFolder(const std::string& path);

}  // namespace vellumkit
