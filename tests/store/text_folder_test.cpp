/*
 * Builds real folders on disk and checks what ReadTextFolder passes to its two callbacks, one for
 * files read and one for files refused with a reason. Walk turns both into lists of strings, so a
 * test compares whole lists and thereby also the order of the walk. The remaining tests cover the
 * file to skip and a start path that cannot be walked.
 */
#include "store/text_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

struct Walked {
  std::vector<std::string> read;     // path: content
  std::vector<std::string> refused;  // path: reason
  TextFolderScan scan;
};

// A failed scan is reported but does not stop the test: the lists gathered so far come back with a
// default `scan`. ASSERT_TRUE could not stand here, as it needs a function that returns void.
Walked Walk(const std::string& folder, std::optional<FileIdentity> skip = std::nullopt) {
  Walked walked;
  auto scan = ReadTextFolder(
      folder, skip,
      [&](TextFile&& file) {
        walked.read.push_back(file.path + " [" + file.top_folder + "|" + file.stem +
                              "]: " + file.content);
        return true;
      },
      [&](const std::string& path, const std::string& reason) {
        walked.refused.push_back(path + ": " + reason);
      });
  EXPECT_TRUE(scan) << scan.GetError().message;
  if (scan) walked.scan = scan.Value();
  return walked;
}

// A folder made to trip the reader: nothing outside it is read, nothing blocks or loops, and
// each file that could be a note and is not read is named with its reason.
TEST(TextFolder, HostileFolderIsReadSafely) {
  TempFolder outside;
  WriteFileBytes(outside.File("secret.txt"), "not yours");
  TempFolder folder;
  const std::string in = folder.File("in");
  fs::create_directories(in + "/Home/Deep");
  fs::create_directories(in + "/.git");
  WriteFileBytes(in + "/Home/page.md", "a page");
  WriteFileBytes(in + "/Home/Deep/Notes.TXT", "deeper");
  WriteFileBytes(in + "/.git/config.md", "hidden");
  WriteFileBytes(in + "/.hidden.md", "hidden");
  WriteFileBytes(in + "/photo.JPG", "picture");
  WriteFileBytes(in + "/esc\x1B]0;title\x07.md", "named with controls");
  fs::create_symlink(outside.File("secret.txt"), in + "/leak.md");
  // A relative target is resolved from the folder that holds the link, so "../../" climbs from
  // `in` past the temporary folder to its parent, where the other one must lie too. Taking
  // parent_path() first yields that folder's own name only when Path() ends in a slash, which it
  // then merely drops.
  fs::create_symlink(
      "../../" + fs::path(outside.Path()).parent_path().filename().string() + "/secret.txt",
      in + "/relative leak.txt");
  fs::create_symlink("Home/page.md", in + "/alias.md");
  fs::create_symlink("Home", in + "/Shortcut");
  // This link points back to the folder being walked, so following it would descend without end.
  fs::create_symlink(in, in + "/Home/loop");
  fs::create_symlink("missing.md", in + "/dangling.md");
  fs::create_symlink("self.md", in + "/self.md");
  // Opening a FIFO for reading blocks until a writer appears, and none does here, so a reader that
  // opened it without checking its type would hang the test.
  ASSERT_EQ(::mkfifo((in + "/pipe.md").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((in + "/fifo").c_str(), 0600), 0);
  // The comma operator creates the file before resize_file extends it, as that call needs an
  // existing file. The size becomes 2,097,152 bytes without any content being written.
  fs::resize_file((WriteFileBytes(in + "/huge.txt", ""), in + "/huge.txt"), 2u << 20);
  std::string deep = in + "/d";
  // One "d" stands before the loop, so the chain is kMaxFolderDepth + 1 folders long: 65 for the
  // limit of 64 named in the expected message.
  for (int i = 0; i < kMaxFolderDepth; ++i) deep += "/d";
  fs::create_directories(deep);
  WriteFileBytes(deep + "/bottom.md", "too deep");

  const Walked walked = Walk(in);
  // Order is by byte value, capitals first: "Home" comes before "alias.md", and "Deep" before
  // "page.md". The alias is read under its own name because its target lies inside the folder. The
  // hidden entries show up in neither list.
  EXPECT_EQ(walked.read, (std::vector<std::string>{
                             "Home/Deep/Notes.TXT [Home|Notes]: deeper",
                             "Home/page.md [Home|page]: a page",
                             "alias.md [|alias]: a page",
                             "esc\x1B]0;title\x07.md [|esc\x1B]0;title\x07]: named with controls",
                         }));
  // The refusal names the first folder past the limit, not the file at its bottom.
  std::string too_deep = "d";
  for (int i = 0; i < kMaxFolderDepth; ++i) too_deep += "/d";
  too_deep += ": it lies deeper than 64 folders";
  EXPECT_EQ(walked.refused,
            (std::vector<std::string>{
                too_deep,
                "dangling.md: it is a link to a file that does not exist",
                "fifo: it is a FIFO, not a regular file",
                "huge.txt: it is larger than 1 MB, far more than a note holds",
                "leak.md: it is a link to a file outside the folder, which is not read",
                "pipe.md: it is a FIFO, not a regular file",
                "relative leak.txt: it is a link to a file outside the folder, which is not read",
                "self.md: the link cannot be read: Too many levels of symbolic links",
            }));
  // The picture and the two links to folders, which are never followed.
  EXPECT_EQ(walked.scan.left_out, 3u);
  // "Home/loop" is met before "Shortcut" and "photo.JPG" in the same byte order.
  EXPECT_EQ(walked.scan.first_left_out, "Home/loop");
}

TEST(TextFolder, TheDatabaseBeingWrittenIsNotReadAsANote) {
  TempFolder folder;
  WriteFileBytes(folder.File("notes.txt"), "the database");
  WriteFileBytes(folder.File("page.txt"), "a page");
  struct stat info {};
  ASSERT_EQ(::stat(folder.File("notes.txt").c_str(), &info), 0);
  // Device and inode identify the file itself, so the match does not rest on its name, which
  // otherwise looks like a note's. Skipping it is not reported as a refusal.
  const Walked walked = Walk(folder.Path(), FileIdentity{info.st_dev, info.st_ino});
  EXPECT_EQ(walked.read, std::vector<std::string>{"page.txt [|page]: a page"});
  EXPECT_TRUE(walked.refused.empty());
}

TEST(TextFolder, FolderThatIsNoFolderIsAnError) {
  TempFolder folder;
  WriteFileBytes(folder.File("file.md"), "x");
  const auto ignore = [](TextFile&&) { return true; };
  const auto refuse = [](const std::string&, const std::string&) {};
  const auto file = ReadTextFolder(folder.File("file.md"), std::nullopt, ignore, refuse);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.GetError().message, "\"" + folder.File("file.md") + "\" is no folder.");
  const auto missing = ReadTextFolder(folder.File("missing"), std::nullopt, ignore, refuse);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.GetError().kind, ErrorKind::NotFound);
}

}  // namespace
}  // namespace vellumkit
