#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/atomic_file.h"

namespace vellumkit::testing {

// Kills a save of `target` halfway, before its rename, and gives what it left beside the
// target: the full path of its temporary, or nothing where it had a nameless one
// (`nameless`; otherwise the save is made to do without). The save makes its system calls
// through `calls`.
std::string KillSaveHalfway(const std::string& target, bool nameless = false,
                            FileSystemCalls calls = SystemFileCalls());

// Files of the user beside `target` whose names come close to those of a save's temporaries
// (a backup, a copy, a name of six letters, the temporaries' own name with one thing
// changed), each holding its own name, as a careless clean-up would take them for leftovers.
class NearMissFiles {
 public:
  explicit NearMissFiles(const std::string& target);
  // The names that are gone or no longer hold what they held.
  std::vector<std::string> Lost() const;

 private:
  std::string m_folder;
  std::vector<std::string> m_names;
};

}  // namespace vellumkit::testing
