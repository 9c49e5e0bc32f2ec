/*
 * Checks the recovery journal on disk together with its base, a copy of the notes file's bytes as
 * they were when the journal was created. Create, Append, Continue and Remove are followed by Wait
 * before a test looks at the files or at TakeFailure. A failed append closes the journal to
 * further entries until Create starts a new one. The full disk is played by a replaced write call
 * that a flag switches on and off.
 */
#include "store/journal_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "base/atomic_file.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The system calls of a disk that is full while `disk_full` holds: a write then loses its
// second half, and one of a single byte fails.
std::atomic<bool> disk_full = false;
FileSystemCalls DiskThatFills() {
  FileSystemCalls calls = SystemFileCalls();
  // The lambda captures nothing and reads the flag at each call, so a test can fill and empty the
  // disk after the JournalDisk was built.
  calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
    if (!disk_full) return ::write(fd, data, size);
    // A short write is a success to the caller, which has to go on with the rest. For the 11 bytes
    // of \"lost entry|\" such a caller gets 5, 3, 1 and 1 bytes through, then ENOSPC for the last,
    // so a partial entry really reaches the file.
    if (size > 1) return ::write(fd, data, size / 2);
    errno = ENOSPC;
    return -1;
  };
  return calls;
}

TEST(JournalDiskTest, WritesTheJournalInTheOrderGiven) {
  TempFolder folder;
  JournalDisk disk(folder.File("recovery"));
  disk.Create("header|first|", "");
  disk.Append("second|");
  disk.Append("third|");
  disk.Wait();
  EXPECT_EQ(ReadFileBytes(disk.JournalPath()), "header|first|second|third|");
  struct stat info {};
  ASSERT_EQ(::stat(folder.File("recovery").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";

  // 13 is the length of \"header|first|\", 7 + 6 bytes. What lies behind it is dropped, and the
  // next entry goes there.
  disk.Continue(13);  // after a restore that kept the first entry only
  disk.Append("again|");
  disk.Wait();
  EXPECT_EQ(ReadFileBytes(disk.JournalPath()), "header|first|again|");
  EXPECT_FALSE(disk.TakeFailure());

  disk.Remove();
  disk.Wait();
  EXPECT_FALSE(Exists(disk.JournalPath()));
}

TEST(JournalDiskTest, TheBaseKeepsItsBytesWhenTheFileIsReplaced) {
  TempFolder folder;
  const std::string notes = folder.File("notes.txt");
  WriteFileBytes(notes, "as read");
  JournalDisk disk(folder.File("recovery"));
  disk.Create("journal", notes);
  // The base must be in place before the file is replaced below, or it could pick up the new
  // bytes.
  disk.Wait();
  // Another program saves over the file, as a save does: a new file in its place.
  ASSERT_TRUE(WriteFileAtomically(notes, "written elsewhere").Ok());
  EXPECT_EQ(ReadFileBytes(disk.BasePath()), "as read");

  disk.Create("another journal, of every note", "");
  disk.Wait();
  EXPECT_FALSE(Exists(disk.BasePath())) << "a journal of every note needs no base";
  // No Wait between the two: Remove has to take effect after the Create before it, and take the
  // base away along with the journal.
  disk.Create("journal", notes);
  disk.Remove();
  disk.Wait();
  EXPECT_FALSE(Exists(disk.JournalPath()));
  EXPECT_FALSE(Exists(disk.BasePath()));
  EXPECT_EQ(ReadFileBytes(notes), "written elsewhere") << "the file itself stays";
}

TEST(JournalDiskTest, AFailedAppendLeavesNoHalfEntryAndNoEntryAfterAGap) {
  TempFolder folder;
  JournalDisk disk(folder.File("recovery"), DiskThatFills());
  disk.Create("header|", "");
  disk.Wait();
  disk_full = true;
  disk.Append("lost entry|");
  // Waits while the disk is still full; with the flag cleared earlier, the append might find room
  // and succeed.
  disk.Wait();
  disk_full = false;
  const std::optional<Error> failure = disk.TakeFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->system_error, ENOSPC);
  EXPECT_NE(failure->message.find("No space left"), std::string::npos) << failure->message;
  EXPECT_FALSE(disk.TakeFailure()) << "each failure is told once";
  // The disk has room again, yet this entry must not be written: a replay would apply it without
  // the lost one before it.
  disk.Append("after the gap|");
  disk.Wait();
  EXPECT_EQ(ReadFileBytes(disk.JournalPath()), "header|");

  disk.Create("header|everything|", "");  // the program's answer to the failure
  disk.Append("next|");
  disk.Wait();
  EXPECT_EQ(ReadFileBytes(disk.JournalPath()), "header|everything|next|");
}

TEST(JournalDiskTest, AJournalThatCannotBeMadeIsAFailure) {
  TempFolder folder;
  // A regular file holds the folder's name, so the folder cannot be created; the file must survive
  // the attempt.
  WriteFileBytes(folder.File("recovery"), "a file where the folder belongs");
  JournalDisk disk(folder.File("recovery"));
  disk.Create("header|", "");
  disk.Wait();
  EXPECT_TRUE(disk.TakeFailure());
  EXPECT_EQ(ReadFileBytes(folder.File("recovery")), "a file where the folder belongs");
}

}  // namespace
}  // namespace vellumkit
