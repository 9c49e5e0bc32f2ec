#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/save_leftovers.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::KillSaveHalfway;
using testing::NearMissFiles;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The system calls of a save, one of which fails with `error`.
enum class FailingCall { kWrite, kFsync, kRename };
FileSystemCalls Failing(FailingCall which, int error) {
  static int s_error;
  s_error = error;
  static constexpr auto fail = [] {
    errno = s_error;
    return -1;
  };
  FileSystemCalls calls = SystemFileCalls();
  switch (which) {
    case FailingCall::kWrite:
      calls.write = [](int, const void*, size_t) -> ssize_t { return fail(); };
      break;
    case FailingCall::kFsync:
      calls.fsync = [](int) { return fail(); };
      break;
    case FailingCall::kRename:
      calls.rename = [](const char*, const char*) { return fail(); };
      break;
  }
  return calls;
}

std::size_t EntriesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFile, ReplacesTheWholeFile) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  WriteFileBytes(path, "a much longer old content");
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicFile, FailedStepLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* label;
    FailingCall which;
    int error;
  } cases[] = {
      {"disk full", FailingCall::kWrite, ENOSPC},
      {"device error on flush", FailingCall::kFsync, EIO},
      {"rename refused", FailingCall::kRename, EACCES},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("notes.txt");
    WriteFileBytes(path, "old content");
    const Status status = WriteFileAtomically(path, "new content", Failing(c.which, c.error));
    ASSERT_FALSE(status) << c.label;
    EXPECT_EQ(status.GetError().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(status.GetError().system_error, c.error) << c.label;
    EXPECT_NE(status.GetError().message.find(std::strerror(c.error)), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), "old content") << c.label;
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << c.label;
  }
}

TEST(AtomicFile, FolderThatIsGoneIsAnError) {
  TempFolder folder;
  const Status status = WriteFileAtomically(folder.File("gone/notes.txt"), "x");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.GetError().system_error, ENOENT);
}

TEST(AtomicFile, KeepsTheOldFilesPermissions) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  WriteFileBytes(path, "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, NewFileGetsTheUsualPermissions) {
  TempFolder folder;
  const std::string path = folder.File("new.txt");
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(path, "x"));
  ::umask(mask);
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(AtomicFile, WritesThroughALinkAndKeepsTheLink) {
  TempFolder folder;
  const std::string real = folder.File("real.txt");
  const std::string link = folder.File("link.txt");
  WriteFileBytes(real, "old");
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "new");
}

// Only a regular file is replaced, or a new one made: a save to anything else would write
// into a device or a pipe, or replace a link with a file while the file it names is never made.
TEST(AtomicFile, RefusesEverythingButARegularFile) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", folder.File("to-device"));
  std::filesystem::create_symlink(folder.File("nowhere/file"), folder.File("dangling"));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(pipe_ends[1]),
                                  folder.File("to-pipe"));
  const struct {
    std::string path;
    const char* what;
  } cases[] = {
      {"/dev/null", "a device"},
      {fifo, "a FIFO"},
      {folder.File("to-device"), "a device"},
      {folder.File("to-pipe"), "a FIFO"},
      {folder.File("dangling"), "a link to a file that does not exist"},
      {folder.Path(), "a folder"},
  };
  for (const auto& c : cases) {
    const Status status = WriteFileAtomically(c.path, "new");
    ASSERT_FALSE(status) << c.path;
    EXPECT_EQ(status.GetError().kind, ErrorKind::NotRegularFile) << c.path;
    EXPECT_NE(status.GetError().message.find(c.what), std::string::npos)
        << status.GetError().message;
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("dangling")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere")));
  EXPECT_EQ(EntriesIn(folder.Path()), 4u);
}

// The folder's permissions would let a rename replace the file; the file's own decide.
TEST(AtomicFile, ReadOnlyFileIsRefused) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  WriteFileBytes(path, "old");
  ::chmod(path.c_str(), 0444);
  const Status status = WriteFileAtomically(path, "new");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.GetError().kind, ErrorKind::ReadOnly);
  EXPECT_NE(status.GetError().message.find("is read-only"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// A save killed halfway: what it leaves beside the target, if anything, goes with the next
// save, unless a save still running holds it; the user's files of names like it all stay.
TEST(AtomicFile, NextSaveRemovesWhatAKilledSaveLeftAndNothingElse) {
  for (const bool nameless : {true, false}) {
    TempFolder folder;
    const std::string path = folder.File("notes.txt");
    WriteFileBytes(path, "old");
    const std::string busy = KillSaveHalfway(path);
    ASSERT_FALSE(busy.empty());
    const int held = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a save still running holds it

    EXPECT_EQ(KillSaveHalfway(path, nameless).empty(), nameless);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), nameless ? 2u : 3u) << "nameless " << nameless;

    const NearMissFiles near_misses(path);
    const std::size_t planted = EntriesIn(folder.Path()) - (nameless ? 2u : 3u);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    ::close(held);
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_TRUE(std::filesystem::exists(busy));
    EXPECT_EQ(near_misses.Lost(), std::vector<std::string>{}) << "nameless " << nameless;
    EXPECT_EQ(EntriesIn(folder.Path()), 2u + planted) << "nameless " << nameless;
  }
}

// The system calls of a save on a file system that refuses the mark a save puts on its
// temporary, as one without extended attributes does.
FileSystemCalls WithoutMarks() {
  FileSystemCalls calls = SystemFileCalls();
  calls.fsetxattr = [](int, const char*, const void*, size_t, int) {
    errno = EOPNOTSUPP;
    return -1;
  };
  calls.fgetxattr = [](int, const char*, void*, size_t) -> ssize_t {
    errno = EOPNOTSUPP;
    return -1;
  };
  return calls;
}

bool FolderHoldsMarks(const std::string& folder) {
  const std::string probe = folder + "probe";
  WriteFileBytes(probe, "");
  const bool holds = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  std::filesystem::remove(probe);
  return holds;
}

// Where the file system holds a mark on a file, a name alone proves nothing: a file that is
// named exactly like a temporary but carries no mark stays. Where it holds none, the name
// decides, and a real leftover still goes while the near misses stay.
TEST(AtomicFile, ALeftoverIsKnownByItsMarkWhereTheFileSystemHoldsOne) {
  {
    TempFolder folder;
    if (!FolderHoldsMarks(folder.Path())) GTEST_SKIP() << "this file system holds no marks";
    const std::string path = folder.File("notes.txt");
    WriteFileBytes(path, "old");
    const std::string leftover = KillSaveHalfway(path);
    ASSERT_FALSE(leftover.empty());
    const std::string copy = leftover + "-copy";
    std::filesystem::copy_file(leftover, copy);  // a copy carries the name, not the mark
    std::filesystem::remove(leftover);
    std::filesystem::rename(copy, leftover);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_TRUE(std::filesystem::exists(leftover));
  }
  {
    const FileSystemCalls without = WithoutMarks();
    TempFolder folder;
    const std::string path = folder.File("notes.txt");
    WriteFileBytes(path, "old");
    const std::string leftover = KillSaveHalfway(path, false, without);
    ASSERT_FALSE(leftover.empty());
    const NearMissFiles near_misses(path);
    ASSERT_TRUE(WriteFileAtomically(path, "new", without));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(near_misses.Lost(), std::vector<std::string>{});
  }
}

// A temporary's name holds as much of the target's name as fits: a file of the longest name
// the folder takes (here of two-byte letters, so a cut could split one) still saves, and what
// a killed save of it left still goes.
TEST(AtomicFile, AFileOfTheLongestNameSavesAndCleansUp) {
  TempFolder folder;
  std::string name;
  while (name.size() + 2 <= NAME_MAX) name += "\xC3\xA9";
  name += "x";
  const std::string path = folder.File(name);
  WriteFileBytes(path, "old");
  const std::string leftover = KillSaveHalfway(path);
  ASSERT_FALSE(leftover.empty());
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// The mark is the temporary's alone: the file it becomes carries none, so that no copy of it
// and no later save can take it for a leftover.
TEST(AtomicFile, TheSavedFileCarriesNoMark) {
  TempFolder folder;
  if (!FolderHoldsMarks(folder.Path())) GTEST_SKIP() << "this file system holds no marks";
  const std::string path = folder.File("notes.txt");
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(::listxattr(path.c_str(), nullptr, 0), 0);
}

TEST(AtomicFile, ContentHasNoNameUntilItIsComplete) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  WriteFileBytes(path, "old");
  const int probe = SystemFileCalls().open_nameless(folder.Path().c_str());
  if (probe < 0) GTEST_SKIP() << "this file system offers no nameless files";
  ::close(probe);
  std::size_t entries_while_writing = 0;
  ASSERT_TRUE(WriteFileAtomically(path, [&](const ContentWriter& write) {
    write("new");
    entries_while_writing = EntriesIn(folder.Path());
    return true;
  }));
  EXPECT_EQ(entries_while_writing, 1u);
  EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST(AtomicFile, CopiesWholeOrNotAtAll) {
  TempFolder folder;
  const std::string from = folder.File("notes.txt");
  const std::string to = folder.File("backup.txt");
  WriteFileBytes(from, std::string(200000, 'n'));
  ASSERT_TRUE(CopyFileAtomically(from, to));
  EXPECT_EQ(ReadFileBytes(to), std::string(200000, 'n'));

  WriteFileBytes(to, "older backup");
  const Status missing = CopyFileAtomically(folder.File("gone.txt"), to);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.GetError().kind, ErrorKind::NotFound);
  EXPECT_FALSE(CopyFileAtomically(from, to, Failing(FailingCall::kWrite, ENOSPC)));
  EXPECT_EQ(ReadFileBytes(to), "older backup");
}

}  // namespace
}  // namespace vellumkit
