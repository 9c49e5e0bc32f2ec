/*
 * Checks the two sample databases and the helpers for the list of recent files and for backup
 * names. In the tables record 0 is a placeholder, so notes run from 1 to UpperBound. The history
 * tests need no table: they work on a list of five paths and on a fixed time.
 */
#include "store/sample_database.h"

#include <gtest/gtest.h>

#include <set>

#include "store/file_history.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

TEST(SampleDatabase, SixNotesAsWrittenSortedByTheirBytes) {
  NotesTable table = SmallSampleDatabase();
  ASSERT_EQ(table.UpperBound(), 6u);
  EXPECT_EQ(table.Trimmed(0, NoteField::Name), "-");
  // Read before the sort, which may move note 5 elsewhere.
  EXPECT_EQ(table.Trimmed(5, NoteField::Text).substr(0, 26), "The language of love is \r\n");
  SortByRecordBytes(table);
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= 6; ++i) names.emplace_back(table.Trimmed(i, NoteField::Name));
  EXPECT_EQ(names, (std::vector<std::string>{"Brevik Hollant", "Corvin Ashby", "Idris Pellow",
                                             "Lunet Farrage", "Merrit Casswell", "Tamsel Orvane"}));
  int events = 0;
  for (std::size_t i = 1; i <= 6; ++i) {
    events += table.Stored(i, NoteField::Text).find("Event: Bday") != std::string_view::npos;
    EXPECT_EQ(table.Trimmed(i, NoteField::Node), "-");
    EXPECT_EQ(table.Trimmed(i, NoteField::InView), "1");
  }
  EXPECT_EQ(events, 3);
}

TEST(SampleDatabase, ThousandNotesInTenCategories) {
  // The fixed seed makes the generator give the same numbers on every run.
  std::mt19937 random(5);
  NotesTable table = LargeSampleDatabase(random, "2013-02-03 09:05:07");
  ASSERT_EQ(table.UpperBound(), 1000u);
  std::set<std::string> categories;
  for (std::size_t i = 1; i <= 1000; ++i) {
    categories.emplace(table.Trimmed(i, NoteField::Category));
    const std::string_view name = table.Trimmed(i, NoteField::Name);
    // Three digits make eight characters, as in "Name 007"; only 1000 needs a ninth.
    EXPECT_TRUE(name.size() == 8 || name == "Name 1000") << name;
    EXPECT_EQ(table.Trimmed(i, NoteField::Date), "2013-02-03 09:05:07");
  }
  EXPECT_LE(categories.size(), 10u);
  // The set is ordered and the numbers have two digits, so its ends are the lowest and highest
  // category.
  EXPECT_EQ(*categories.begin(), "Category 01");
  EXPECT_EQ(*categories.rbegin(), "Category 10");
  SortByRecordBytes(table);
  // Starts at 2 so that note 1 is not compared with the placeholder. Equal neighbours are allowed.
  for (std::size_t i = 2; i <= 1000; ++i) {
    EXPECT_LE(testing::RecordBytes(table, i - 1), testing::RecordBytes(table, i));
  }
}

TEST(FileHistory, MovesAPathToTheFront) {
  const FileHistory start = {"a", "b", "c", "d", "e"};
  const struct {
    const char* path;
    FileHistory after;
  } cases[] = {
      {"a", {"a", "b", "c", "d", "e"}}, {"c", {"c", "a", "b", "d", "e"}},
      {"d", {"d", "a", "b", "c", "e"}}, {"e", {"e", "a", "b", "c", "d"}},
      {"z", {"z", "a", "b", "c", "d"}},
  };
  // Entries ahead of the path move down one and those behind it stay: "c" gives c, a, b, d, e. A
  // new path such as "z" pushes the last entry, "e", out.
  for (const auto& c : cases) {
    FileHistory history = start;
    MoveToFront(history, c.path);
    EXPECT_EQ(history, c.after) << c.path;
  }
  FileHistory empty;
  MoveToFront(empty, "x");
  // The second move finds "x" already in front and must not add it twice.
  MoveToFront(empty, "x");
  EXPECT_EQ(empty, (FileHistory{"x", "", "", "", ""}));
}

TEST(FileHistory, BackupNamesReplaceColonsBlanksAndDashes) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 113 and 1 mean February 2013.
  t.tm_year = 113;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(BackupFileName(t, "/home/me/my notes.txt"), "2013_02_03_09_05_07_my_notes.txt");
  EXPECT_EQ(BackupFileName(t, "/x/a-b c.txt"), "2013_02_03_09_05_07_a_b_c.txt");
}

}  // namespace
}  // namespace vellumkit
