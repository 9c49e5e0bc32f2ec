/*
 * Checks that an atomic save or copy puts the whole new content in place or leaves the old file as
 * it was, with no temporary file beside it. FailingCall swaps one entry of the SystemCalls() table
 * for a stub that fails with a chosen errno and puts the table back when its scope ends. The tests
 * then look at the returned Status, the content, the number of folder entries and the mode bits.
 */
#include "store/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Makes one of the system calls of a save fail for as long as it lives.
class FailingCall {
 public:
  enum Which { kWrite, kFsync, kRename };
  // The whole table is copied before an entry changes, so the destructor can restore it without
  // knowing which call was replaced.
  FailingCall(Which which, int error) : m_saved(SystemCalls()) {
    s_error = error;
    switch (which) {
      case kWrite:
        SystemCalls().write = [](int, const void*, size_t) -> ssize_t { return Fail(); };
        break;
      case kFsync:
        SystemCalls().fsync = [](int) { return static_cast<int>(Fail()); };
        break;
      case kRename:
        SystemCalls().rename = [](const char*, const char*) { return static_cast<int>(Fail()); };
        break;
    }
  }
  ~FailingCall() { SystemCalls() = m_saved; }

 private:
  static ssize_t Fail() {
    errno = s_error;
    return -1;
  }
  // The stubs capture nothing, so the error number reaches them through this static. Two objects
  // alive at once would share it, and the later value would win.
  static inline int s_error = 0;
  FileSystemCalls m_saved;
};

std::size_t EntriesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFile, ReplacesTheWholeFile) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  // The old content is longer than the new one: an overwrite without truncation would leave its
  // tail behind and fail the comparison.
  WriteFileBytes(path, "a much longer old content");
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicFile, FailedStepLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* label;
    FailingCall::Which which;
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
    Status status = Success();
    {
      // The stub covers this one call. The checks after the block run with the real calls back in
      // place.
      FailingCall failing(c.which, c.error);
      status = WriteFileAtomically(path, "new content");
    }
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
  // The umask belongs to the process, so a known one is set for the save and the old one put back:
  // 0666 without the bits of 022 is 0644.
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
  // A rename onto the link's own path would turn the link into a regular file and leave real.txt
  // old, so both are checked.
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "new");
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
  EXPECT_EQ(missing.GetError().kind, ErrorKind::ReadFailed);
  // Declared after folder and so destroyed before it: the real calls are back when the folder
  // goes.
  FailingCall failing(FailingCall::kWrite, ENOSPC);
  EXPECT_FALSE(CopyFileAtomically(from, to));
  EXPECT_EQ(ReadFileBytes(to), "older backup");
}

}  // namespace
}  // namespace vellumkit
