/*
 * Checks the three ways notes leave the database: JSON Lines, CSV and a folder of Markdown files.
 * The first two hand their output to a callback piece by piece and keep fields as stored, changed
 * only from the code page to UTF-8. Markdown trims the fields and turns line ends into LF. The
 * folder export must build everything or leave nothing, which the last tests check with occupied
 * targets and with system calls that fail on purpose.
 */
#include "store/note_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/atomic_file.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

constexpr CodePage k1252 = CodePage::Windows1252;

// FormatJsonLines and FormatCsv share this signature. Joining the pieces keeps the tests
// independent of where the output is cut.
std::string Formatted(void (*format)(const NotesTable&, CodePage,
                                     const std::function<void(std::string_view)>&),
                      const NotesTable& table) {
  std::string out;
  format(table, k1252, [&](std::string_view piece) { out += piece; });
  return out;
}

// The first note has a leading blank, quotes, CR LF and the byte E9, which is \"é\" in
// Windows-1252. The second has an escape character and the byte 81, which comes out as U+0081,
// with a date and view mark of its own.
const NotesTable kNotes = TableOf({
    MakeNote(" Caf\xE9 \"quoted\"", "Work", "line 1\r\nline 2\r\n"),
    MakeNote("ctl\x1B\x81", "", "tab\there", "2013-02-03 09:05:07", "-"),
});

TEST(NoteExport, JsonLinesHoldEachFieldAsStored) {
  EXPECT_EQ(
      Formatted(FormatJsonLines, kNotes),
      "{\"number\":1,\"name\":\" Caf\xC3\xA9 \\\"quoted\\\"\",\"category\":\"Work\","
      "\"date\":\"2012-01-10 10:29:00\",\"in_view\":\"1\",\"text\":\"line 1\\r\\nline 2\\r\\n\"}\n"
      "{\"number\":2,\"name\":\"ctl\\u001b\\u0081\",\"category\":\"\","
      "\"date\":\"2013-02-03 09:05:07\",\"in_view\":\"-\",\"text\":\"tab\\there\"}\n");
  EXPECT_EQ(Formatted(FormatJsonLines, NotesTable::Empty()), "");
}

// A quote inside a field is doubled, as CSV wants. Control characters and line ends stay raw
// within the quotes, unlike in JSON; only the number goes unquoted.
TEST(NoteExport, CsvQuotesEveryTextAndKeepsItsLineEnds) {
  EXPECT_EQ(Formatted(FormatCsv, kNotes),
            "number,name,category,date,in_view,text\r\n"
            "1,\" Caf\xC3\xA9 \"\"quoted\"\"\",\"Work\",\"2012-01-10 10:29:00\",\"1\","
            "\"line 1\r\nline 2\r\n\"\r\n"
            "2,\"ctl\x1B\xC2\x81\",\"\",\"2013-02-03 09:05:07\",\"-\",\"tab\there\"\r\n");
}

TEST(NoteExport, MarkdownFileStartsWithItsFrontMatter) {
  EXPECT_EQ(MarkdownFileOf(kNotes, 1, k1252),
            "---\nname: \"Caf\xC3\xA9 \\\"quoted\\\"\"\ncategory: \"Work\"\n"
            "date: \"2012-01-10 10:29:00\"\n---\nline 1\nline 2\n");
  // A text of blanks and a line end trims to nothing, so the file ends with the block.
  EXPECT_EQ(MarkdownFileOf(TableOf({MakeNote("Empty", "", "  \r\n")}), 1, k1252),
            "---\nname: \"Empty\"\ncategory: \"\"\ndate: \"2012-01-10 10:29:00\"\n---\n");
}

TEST(NoteExport, MarkdownFolderHasAFolderPerCategoryAndSafeUniqueNames) {
  TempFolder folder;
  const std::string out = folder.File("notes");
  // Names that differ only in case count as equal, since some file systems cannot hold both. Thus
  // \"work\" becomes the folder \"work (2)\", inside which \"plan\" needs no number. Slashes and
  // leading dots turn into underscores, so \"../up\" becomes \"___up\" and stays inside the
  // target. \"not a date\" must not stop the export.
  const NotesTable table = TableOf({
      MakeNote("Plan", "Work", "a"),
      MakeNote("Plan", "Work", "b", "2013-02-03 09:05:07"),
      MakeNote("plan", "work", "c"),
      MakeNote("a/b", "../up", "d"),
      MakeNote(".hidden", "", "e", "not a date"),
      MakeNote("Work", "", "f"),
  });
  ASSERT_TRUE(ExportMarkdownFolder(table, out, k1252));
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    files.push_back(fs::relative(entry.path(), out).string() + (entry.is_directory() ? "/" : ""));
  }
  // A directory iterator gives its entries in no specified order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Work.md", "Work/", "Work/Plan (2).md", "Work/Plan.md",
                                             "___up/", "___up/a_b.md", "_hidden.md", "work (2)/",
                                             "work (2)/plan.md"}));
  // The number goes to the later of the two notes, the one whose text is \"b\".
  EXPECT_TRUE(ReadFileBytes(out + "/Work/Plan (2).md").ends_with("---\nb\n"));

  struct stat info {};
  ASSERT_EQ(::stat((out + "/Work/Plan (2).md").c_str(), &info), 0);
  std::tm stamp{};
  // tm counts years from 1900 and months from 0, so 113 and 1 mean February 2013.
  stamp.tm_year = 113;
  stamp.tm_mon = 1;
  stamp.tm_mday = 3;
  stamp.tm_hour = 9;
  stamp.tm_min = 5;
  stamp.tm_sec = 7;
  // -1 lets mktime find out whether summer time applies, so the expected time holds in whichever
  // zone the test runs.
  stamp.tm_isdst = -1;
  EXPECT_EQ(info.st_mtime, std::mktime(&stamp));
}

TEST(NoteExport, MarkdownFolderGoesOnlyWhereNothingIsInTheWay) {
  TempFolder folder;
  const std::string full = folder.File("full");
  fs::create_directory(full);
  WriteFileBytes(full + "/keep.txt", "mine");
  const std::string file = folder.File("file.txt");
  WriteFileBytes(file, "mine too");
  // A folder with something in it, a regular file, and a path whose parent does not exist.
  for (const std::string& target : {full, file, folder.File("missing/notes")}) {
    EXPECT_FALSE(ExportMarkdownFolder(kNotes, target, k1252)) << target;
  }
  EXPECT_EQ(ReadFileBytes(full + "/keep.txt"), "mine");
  EXPECT_EQ(ReadFileBytes(file), "mine too");

  const std::string empty = folder.File("empty");
  fs::create_directory(empty);
  ASSERT_TRUE(ExportMarkdownFolder(kNotes, empty, k1252));
  // An empty folder is accepted as the target. The name has lost its leading blank, and its quotes
  // have become underscores.
  EXPECT_TRUE(fs::exists(empty + "/Work/Caf\xC3\xA9 _quoted_.md"));
}

// A write that fails halfway leaves neither the folder nor its temporary behind.
TEST(NoteExport, FailedMarkdownExportLeavesNothing) {
  TempFolder folder;
  FileSystemCalls calls = SystemFileCalls();
  // Static because a lambda without captures can reach no ordinary local. It keeps its value
  // between runs of the test in one process, hence the reset below.
  static int writes;
  writes = 0;
  calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
    // The first write goes through, so there is already something to clean up when the second
    // fails.
    if (++writes == 2) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, size);
  };
  const Status exported = ExportMarkdownFolder(kNotes, folder.File("notes"), k1252, calls);
  ASSERT_FALSE(exported);
  EXPECT_NE(exported.GetError().message.find("No space left on device"), std::string::npos);
  // The whole parent folder is checked, which would also reveal a temporary under another name.
  EXPECT_TRUE(fs::is_empty(folder.Path()));

  calls = SystemFileCalls();
  // Now the writing works and the rename is refused, so finished files have to be removed again.
  calls.rename = [](const char*, const char*) {
    errno = EXDEV;
    return -1;
  };
  EXPECT_FALSE(ExportMarkdownFolder(kNotes, folder.File("notes"), k1252, calls));
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
}  // namespace vellumkit
