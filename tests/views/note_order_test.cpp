#include "views/note_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "base/windows1252.h"
#include "support/notes.h"
#include "views/category_groups.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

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
  SortNotesByName(table, true, 0);
  EXPECT_EQ(Names(table), (std::vector<std::string>{"ab1", "ab", "AB", "ab\t"}));
}

TEST(NoteOrder, SortMovesRecordsAndFollowsTheCurrentNote) {
  NotesTable table = TableOf({MakeNote("delta", "d", "4"), MakeNote("Alpha", "a", "1"),
                              MakeNote("charlie", "c", "3"), MakeNote("bravo", "b", "2")});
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
  const std::string alphabet = "aAbB \t\xC9\xE9~";
  for (int round = 0; round < 200; ++round) {
    NotesTable table = NotesTable::Empty();
    const std::string shared(random() % 40, 'x');
    for (int i = 0; i < 60; ++i) {
      std::string name = shared.substr(0, random() % (shared.size() + 1));
      for (std::size_t k = random() % 14; k > 0; --k) name += alphabet[random() % alphabet.size()];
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
  EXPECT_EQ(groups[4].text, "Work");
  EXPECT_EQ(groups[4].rows, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(groups[0].rows, (std::vector<int>{4}));
}

}  // namespace
}  // namespace vellumkit
