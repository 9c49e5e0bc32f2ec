/*
 * Stages the remains of an interrupted save, and sets look-alike files beside a target.
 * KillSaveHalfway lists the folder, lets a forked child die inside its own save, and takes the
 * first entry that was not there before. NearMissFiles stores each file's name as its content, so
 * Lost needs no other record to tell what was removed or changed.
 */
#include "support/save_leftovers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>

#include "base/atomic_file.h"
#include "support/temp_folder.h"

namespace vellumkit::testing {

namespace fs = std::filesystem;

namespace {

std::set<std::string> EntriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

}  // namespace

std::string KillSaveHalfway(const std::string& target, bool nameless, FileSystemCalls calls) {
  const fs::path folder = fs::path(target).parent_path();
  const std::set<std::string> before = EntriesOf(folder);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!nameless) {
      // Fails as a file system without nameless files would, so that the save has to do with a
      // named temporary.
      calls.open_nameless = [](const char*) {
        errno = EOPNOTSUPP;
        return -1;
      };
    }
    (void)WriteFileAtomically(
        target,
        [](const ContentWriter& write) {
          // SIGKILL cannot be caught, so the child runs no destructor or clean-up after this write
          // and the temporary stays behind.
          write("half of a save");
          ::kill(::getpid(), SIGKILL);
          return true;
        },
        calls);
    ::_exit(0);
  }
  int status = 0;
  // A child that reached _exit was not cut off halfway, so it gives the same empty result as a
  // failed fork.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) return {};
  for (const std::string& name : EntriesOf(folder)) {
    if (!before.count(name)) return name;
  }
  return {};
}

NearMissFiles::NearMissFiles(const std::string& target)
    : m_folder(fs::path(target).parent_path().string()) {
  const std::string name = fs::path(target).filename().string();
  const std::string tag = ".vellumkit-temp-";
  m_names = {
      // What people and other programs call the copies they keep.
      "." + name + ".backup",
      "." + name + ".OLD123",
      "." + name + ".mine01",
      "." + name + ".XXXXXX",
      "." + name + ".swp",
      name + ".bak",
      "#" + name + "#",
      // The temporaries' own name with one thing changed.
      "." + name + tag + "Ab3dE9x",
      "." + name + tag + "Ab3dE9xYz",
      "." + name + tag + "Ab3dE9x-",
      "." + name + tag + "Ab3dE9xY.orig",
      "." + name + ".Vellumkit-temp-Ab3dE9xY",
      "." + name + ".vellumkit-tmp-Ab3dE9xY",
      name + tag + "Ab3dE9xY",
      ".." + name + tag + "Ab3dE9xY",
  };
  // The target's name in the other case of its first letter.
  const unsigned char first = static_cast<unsigned char>(name[0]);
  const char other_case =
      static_cast<char>(std::isupper(first) ? std::tolower(first) : std::toupper(first));
  // A first character without case, such as a digit, comes back unchanged and would give the
  // temporaries' own form instead of a near miss. "notes.db" adds
  // ".Notes.db.vellumkit-temp-Ab3dE9xY"; "1.db" adds nothing.
  if (other_case != name[0])
    m_names.push_back("." + (other_case + name.substr(1)) + tag + "Ab3dE9xY");
  for (const std::string& file : m_names) WriteFileBytes(m_folder + "/" + file, file);
}

std::vector<std::string> NearMissFiles::Lost() const {
  std::vector<std::string> lost;
  for (const std::string& file : m_names) {
    const std::string path = m_folder + "/" + file;
    // A file cut short, rewritten or replaced by a folder counts as lost too.
    if (!fs::is_regular_file(path) || ReadFileBytes(path) != file) lost.push_back(file);
  }
  return lost;
}

}  // namespace vellumkit::testing
