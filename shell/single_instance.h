#pragma once

#include <string>

namespace vellumkit {

// True when this process is the only running copy of the program for this user. A second
// copy asks the first to bring its window to the front, beeps and gets false.
bool IsFirstInstance();

// Lets the next copy be the first one; the update's restart does this before it starts
// the new version.
void ReleaseInstance();

// The per-user folder of the lock and the socket: $XDG_RUNTIME_DIR when it is set, else a
// private folder in the temporary folder.
std::string InstanceFolder();

}  // namespace vellumkit
