/*
 * Checks how FolderNames turns note names into file names that stay inside one folder. Take cleans
 * a name, cuts it to kMaxFileNameBytes and adds the extension. It also remembers what it gave, so
 * a later clash gets a number, and results depend on the order of calls on one object.
 */
#include "store/safe_file_name.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace vellumkit {
namespace {

using namespace std::string_literals;

TEST(SafeFileName, EveryNameIsOneSafeEntryOfTheFolder) {
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"Plans", "Plans.md"},
      {"a/b\\c", "a_b_c.md"},
      {"..", "Untitled.md"},
      {"../../etc/passwd", "___.._etc_passwd.md"},
      {".hidden", "_hidden.md"},
      {"  spaced out  ", "spaced out.md"},
      {"ends with dots...", "ends with dots.md"},
      {"what?*<>|\":", "what_______.md"},
      {"tab\tnul\0esc\x1B"s, "tab_nul_esc_.md"},
      {"c1 \xC2\x9B x", "c1 _ x.md"},
      {"caf\xC3\xA9 \xF0\x9F\x91\x8D", "caf\xC3\xA9 \xF0\x9F\x91\x8D.md"},
      {"bad \xFF byte", "bad _ byte.md"},
      {"", "Untitled.md"},
      {"CON", "CON_.md"},
      {"nul", "nul_.md"},
      {"con.txt", "con_.txt.md"},
      {"LPT1", "LPT1_.md"},
      {"COM10", "COM10.md"},
      {"Console", "Console.md"},
  };
  // A new FolderNames for each case keeps numbers out: ".." and "" both give "Untitled.md", and
  // with a shared one the second would be "Untitled (2).md".
  for (const auto& c : cases) {
    FolderNames names;
    EXPECT_EQ(names.Take(c.name, ".md"), c.file) << ::testing::PrintToString(c.name);
  }
  FolderNames folders;
  EXPECT_EQ(folders.Take("..", ""), "Untitled");
  EXPECT_EQ(folders.Take("Work.", ""), "Work");
}

TEST(SafeFileName, NamesGivenTwiceInAnyCaseGetANumber) {
  FolderNames names;
  EXPECT_EQ(names.Take("Note", ".md"), "Note.md");
  EXPECT_EQ(names.Take("Note", ".md"), "Note (2).md");
  // Case does not tell names apart, so "NOTE" is the third of its kind but keeps its own spelling.
  EXPECT_EQ(names.Take("NOTE", ".md"), "NOTE (3).md");
  EXPECT_EQ(names.Take("Note (2)", ".md"), "Note (2) (2).md");
  EXPECT_EQ(names.Take("\xC3\x89t\xC3\xA9", ".md"), "\xC3\x89t\xC3\xA9.md");
  EXPECT_EQ(names.Take("\xC3\xA9t\xC3\xA9", ".md"), "\xC3\xA9t\xC3\xA9 (2).md");
  // Names clash by their cleaned form: "a/b" has already taken "a_b.md".
  EXPECT_EQ(names.Take("a/b", ".md"), "a_b.md");
  EXPECT_EQ(names.Take("a_b", ".md"), "a_b (2).md");
}

TEST(SafeFileName, LongNamesAreCutBetweenCharacters) {
  std::string long_name;
  for (int i = 0; i < 150; ++i) long_name += "\xC3\xA9";  // 300 bytes
  FolderNames names;
  for (const char* expected_end : {".md", " (2).md"}) {
    const std::string file = names.Take(long_name, ".md");
    EXPECT_LE(file.size(), kMaxFileNameBytes);
    // Each character is two bytes, so keeping characters whole costs at most one byte of the
    // limit.
    EXPECT_GE(file.size(), kMaxFileNameBytes - 1);
    EXPECT_TRUE(file.ends_with(expected_end)) << file;
    EXPECT_TRUE(IsValidUtf8(file));
  }
  EXPECT_EQ(names.Take(std::string(300, 'x') + " .md tail", "").size(), kMaxFileNameBytes);
}

}  // namespace
}  // namespace vellumkit
