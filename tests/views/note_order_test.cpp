/*
 * Checks how notes are ordered by name and gathered by category. The sorting tests build a small
 * table, let SortNotesByName reorder it in place and read the names back through Names; one of
 * them compares the outcome with std::stable_sort over random names. The grouping tests give
 * GroupByCategory a table and a list of row numbers and look at the texts and rows of the groups.
 * A table's code page has to be set before either call, since it decides how letters are folded.
 */
#include "views/note_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "base/windows1252.h"
#include "support/notes.h"
#include "support/script_samples.h"
#include "views/category_groups.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::ScriptSamples;
using testing::TableOf;

// Reads the names in table order without their filling spaces; a tab at the end of a name stays.
// Notes count from 1 up to and including UpperBound(), and record 0, whose name is "-", is passed
// over.
std::vector<std::string> Names(const NotesTable& table) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i)
    names.emplace_back(table.Trimmed(i, NoteField::Name));
  return names;
}

TEST(NoteOrder, ComparesWholeLowerCaseNames) {
  NotesTable table = TableOf({MakeNote("ab1", "", "1"), MakeNote("ab", "", "2"),
                              MakeNote("AB", "", "3"), MakeNote("ab\t", "", "4")});
  SortNotesByName(table, false, 0);
  // TAB is below the filling blank; names equal in lower case keep their order.
  EXPECT_EQ(Names(table), (std::vector<std::string>{"ab\t", "ab", "AB", "ab1"}));
  // Descending is not the list above turned round: "ab" still stands before "AB", because ties
  // keep the order they had.
  SortNotesByName(table, true, 0);
  EXPECT_EQ(Names(table), (std::vector<std::string>{"ab1", "ab", "AB", "ab\t"}));
}

// A UTF-8 database sorts its names by Unicode's case folding, in NFC, in the order of their
// code points; equal names keep their order.
TEST(NoteOrder, Utf8NamesSortFoldedInTheOrderOfTheirCodePoints) {
  for (const auto& sample : ScriptSamples()) {
    const std::vector<std::string>& names = sample.sorted_names;
    NotesTable table = TableOf(
        {MakeNote(names[2], "", "1"), MakeNote(names[0], "", "2"), MakeNote(names[1], "", "3")});
    table.SetTextCodePage(CodePage::Utf8);
    SortNotesByName(table, false, 0);
    EXPECT_EQ(Names(table), names) << sample.label;
    SortNotesByName(table, true, 0);
    EXPECT_EQ(Names(table), (std::vector<std::string>{names[2], names[1], names[0]}))
        << sample.label;
  }
  // "STRASSE" and "straße" fold alike and keep their order; a name longer once folded is
  // filled with spaces like any other.
  NotesTable table = TableOf({MakeNote("stra\u00DFe", "", "1"), MakeNote("STRASSE", "", "2"),
                              MakeNote("strass", "", "3"), MakeNote("strasse\t", "", "4")});
  table.SetTextCodePage(CodePage::Utf8);
  SortNotesByName(table, false, 0);
  // "strass" comes first because its filling space (0x20) is below the "e" of "strasse"; the tab
  // (0x09) in turn is below the filling space.
  EXPECT_EQ(Names(table),
            (std::vector<std::string>{"strass", "strasse\t", "stra\u00DFe", "STRASSE"}));
}

TEST(NoteOrder, SortMovesRecordsAndFollowsTheCurrentNote) {
  NotesTable table = TableOf({MakeNote("delta", "d", "4"), MakeNote("Alpha", "a", "1"),
                              MakeNote("charlie", "c", "3"), MakeNote("bravo", "b", "2")});
  // The last argument is the current note's position before the sort, the result its position
  // afterwards; 0 stands for no current note and comes back as 0.
  EXPECT_EQ(SortNotesByName(table, false, 3), 3u);  // charlie stays third
  EXPECT_EQ(Names(table), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(table.Trimmed(2, NoteField::Text), "2");  // the whole record moved
  EXPECT_EQ(table.Trimmed(0, NoteField::Name), "-");
  EXPECT_EQ(SortNotesByName(table, true, 1), 4u);  // Alpha goes last
  EXPECT_EQ(Names(table), (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"}));
  EXPECT_EQ(SortNotesByName(table, false, 0), 0u);
}

// The sort agrees with a stable sort of the names' whole 50-byte fields in lower case, also
// where names share long beginnings and differ only near their end or in case.
TEST(NoteOrder, AgreesWithAStableSortOfTheWholeFields) {
  std::mt19937 random(50);
  // Both cases of three letters, a blank and a tab, and bytes above 0x7F, which would come first
  // if they were compared as signed.
  const std::string alphabet = "aAbB \t\xC9\xE9~";
  for (int round = 0; round < 200; ++round) {
    NotesTable table = NotesTable::Empty();
    const std::string shared(random() % 40, 'x');
    for (int i = 0; i < 60; ++i) {
      // A random part of the shared beginning, from none to all of it. With up to 39 bytes here
      // and 13 below, a name can reach 52 bytes.
      std::string name = shared.substr(0, random() % (shared.size() + 1));
      for (std::size_t k = random() % 14; k > 0; --k) name += alphabet[random() % alphabet.size()];
      // The running number in the text tells equal names apart, so a wrong order among ties shows.
      table.Append(MakeNote(name, "", std::to_string(i)));
    }
    for (bool descending : {false, true}) {
      std::vector<std::size_t> expected(table.UpperBound());
      std::iota(expected.begin(), expected.end(), 1);
      const auto key = [&](std::size_t i) {
        std::string field(table.Stored(i, NoteField::Name));
        field.resize(NoteRecord::kNameWidth, ' ');
        return LowerCase1252(field);  // std::string compares its bytes as unsigned
      };
      // Swapping the operands, instead of reversing the result, keeps ties in table order when
      // descending.
      std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return descending ? key(b) < key(a) : key(a) < key(b);
      });
      std::vector<std::string> texts;
      for (std::size_t i : expected) texts.emplace_back(table.Trimmed(i, NoteField::Text));
      NotesTable sorted = table;
      SortNotesByName(sorted, descending, 0);
      std::vector<std::string> sorted_texts;
      for (std::size_t i = 1; i <= sorted.UpperBound(); ++i) {
        sorted_texts.emplace_back(sorted.Trimmed(i, NoteField::Text));
      }
      ASSERT_EQ(sorted_texts, texts) << "round " << round << (descending ? " descending" : "");
    }
  }
}

TEST(CategoryGroups, OneGroupPerCategoryInAnyCase) {
  const NotesTable table =
      TableOf({MakeNote("1", "Work", ""), MakeNote("2", "beta", ""), MakeNote("3", "work", ""),
               MakeNote("4", "", ""), MakeNote("5", " WORK ", ""), MakeNote("6", "Alpha", ""),
               MakeNote("7", "gamma", "")});
  const auto groups = GroupByCategory(table, {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].text, "");
  EXPECT_EQ(groups[1].text, "Alpha");
  EXPECT_EQ(groups[2].text, "beta");
  EXPECT_EQ(groups[3].text, "gamma");
  // The group shows the spelling of its first row: "Work" from row 1, not "work" or " WORK " from
  // rows 3 and 5.
  EXPECT_EQ(groups[4].text, "Work");
  EXPECT_EQ(groups[4].rows, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(groups[0].rows, (std::vector<int>{4}));
}

TEST(CategoryGroups, Utf8CategoriesGroupAsUnicodeFoldsThem) {
  NotesTable table = TableOf(
      {MakeNote("1", "\u0420\u0430\u0431\u043E\u0442\u0430", ""), MakeNote("2", "STRASSE", ""),
       MakeNote("3", "\u0440\u0430\u0431\u043E\u0442\u0430", ""), MakeNote("4", "stra\u00DFe", ""),
       MakeNote("5", "Cafe\u0301", ""), MakeNote("6", "CAF\u00C9", "")});
  table.SetTextCodePage(CodePage::Utf8);
  const auto groups = GroupByCategory(table, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(groups.size(), 3u);
  // The accent is a separate mark in row 5 and part of a single character in row 6; both spellings
  // fall into one group.
  EXPECT_EQ(groups[0].text, "Cafe\u0301");
  EXPECT_EQ(groups[0].rows, (std::vector<int>{5, 6}));
  EXPECT_EQ(groups[1].text, "STRASSE");
  EXPECT_EQ(groups[1].rows, (std::vector<int>{2, 4}));
  EXPECT_EQ(groups[2].rows, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace vellumkit
