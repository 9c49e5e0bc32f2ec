/*
 * Checks two things a program uses to notice that its file was altered from outside: a content
 * hash that can be fed in pieces, and a stamp of a file that is compared with the disk later. The
 * hash tests compare fixed values first, then one-piece with three-piece feeding. The stamp tests
 * follow one order: write a file, stamp it, alter it, then ask ChangeSince what happened. The
 * bytes decide, so a new time or a new file with the same content counts as unchanged.
 */
#include "store/file_stamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <string>

#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::TempFolder;

// Feeds everything in a single Add, which makes it the reference value for the split test below.
std::uint64_t HashOf(std::string_view bytes) {
  ContentHash hash;
  hash.Add(bytes);
  return hash.Value();
}

TEST(ContentHash, IsTheSixtyFourBitXxHash) {
  EXPECT_EQ(HashOf(""), 0xEF46DB3751D8E999ull);
  EXPECT_EQ(HashOf("a"), 0xD24EC4F1A98C6E5Bull);
  EXPECT_EQ(HashOf("abc"), 0x44BC2CF5AD770999ull);
  EXPECT_EQ(HashOf("Nobody inspects the spammish repetition"), 0xFBCEA83C8A378BF1ull);
}

TEST(ContentHash, IsTheSameHoweverTheBytesAreSplit) {
  // 37 is odd, so i * 37 + 11 repeats modulo 256 only after 256 steps. All 150 bytes therefore
  // differ, and a byte that is lost, doubled or swapped changes the input of the hash.
  std::string bytes(150, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  // XXH64 consumes stripes of 32 bytes, so 31, 32 and 33 lie around the point where buffered bytes
  // first make a full stripe.
  for (std::size_t size : {0, 1, 31, 32, 33, 64, 100, 150}) {
    const std::string_view whole = std::string_view(bytes).substr(0, size);
    for (std::size_t first = 0; first <= size; ++first) {
      // Starting at `first` makes the middle piece empty on the first round, so an Add of nothing
      // is covered too.
      for (std::size_t second = first; second <= size; second += 7) {
        ContentHash hash;
        hash.Add(whole.substr(0, first));
        hash.Add(whole.substr(first, second - first));
        hash.Add(whole.substr(second));
        ASSERT_EQ(hash.Value(), HashOf(whole))
            << size << " bytes split at " << first << " and " << second;
      }
    }
  }
}

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Sets the file's time of change `seconds` into the future, as a later write would.
void Touch(const std::string& path, int seconds) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The access time is passed back as it was, because utime sets both times at once.
  const struct utimbuf times { info.st_atime, info.st_mtime + seconds };
  ::utime(path.c_str(), &times);
}

struct ChangeCase {
  const char* what;
  // A plain function pointer takes only lambdas without captures, which is why the path and the
  // folder come in as arguments.
  void (*change)(const std::string& path, const std::string& folder);
  FileChange expected;
};

TEST(FileStamp, TellsWhatAnotherProgramDidToTheFile) {
  const ChangeCase cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}, FileChange::kUnchanged},
      {"touched, the same bytes", [](const std::string& p, const std::string&) { Touch(p, 5); },
       FileChange::kUnchanged},
      {"rewritten in place, as many bytes",
       [](const std::string& p, const std::string&) {
         Write(p, "notes, version two");
         Touch(p, 5);
       },
       FileChange::kChanged},
      {"grown",
       [](const std::string& p, const std::string&) { Write(p, "notes, version 1 and more"); },
       FileChange::kChanged},
      {"replaced by another file",
       [](const std::string& p, const std::string& folder) {
         // Written beside the file and renamed over it, so the path leads to a different file, as
         // after a save through a temporary.
         Write(folder + "new", "other notes");
         std::rename((folder + "new").c_str(), p.c_str());
       },
       FileChange::kReplaced},
      {"replaced by a copy of the same bytes",
       [](const std::string& p, const std::string& folder) {
         Write(folder + "new", "notes, version 1");
         std::rename((folder + "new").c_str(), p.c_str());
       },
       FileChange::kUnchanged},
      {"deleted", [](const std::string& p, const std::string&) { std::remove(p.c_str()); },
       FileChange::kDeleted},
  };
  for (const ChangeCase& c : cases) {
    // A new folder for each case keeps a deleted or replaced file from affecting the next one.
    TempFolder folder;
    const std::string path = folder.File("notes.txt");
    Write(path, "notes, version 1");
    FileStamp seen = StampFile(path);
    ASSERT_TRUE(seen.exists);
    c.change(path, folder.Path());
    EXPECT_EQ(ChangeSince(seen, path), c.expected) << c.what;
    // Once found the same, the file stays so without another look at its bytes.
    if (c.expected == FileChange::kUnchanged) {
      EXPECT_EQ(seen, StampFile(path)) << c.what;
    }
  }
}

// The same stamp of a missing file is asked twice: nothing there is no change, while a file that
// has appeared is kChanged and not kReplaced, since there was none to replace.
TEST(FileStamp, AFileThatWasNotThereAndStillIsNotIsUnchanged) {
  TempFolder folder;
  FileStamp seen = StampFile(folder.File("missing.txt"));
  EXPECT_FALSE(seen.exists);
  EXPECT_EQ(ChangeSince(seen, folder.File("missing.txt")), FileChange::kUnchanged);
  Write(folder.File("missing.txt"), "made since");
  EXPECT_EQ(ChangeSince(seen, folder.File("missing.txt")), FileChange::kChanged);
}

}  // namespace
}  // namespace vellumkit
