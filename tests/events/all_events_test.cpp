#include "events/all_events.h"

#include <gtest/gtest.h>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;
using Rows = std::vector<EventRow>;

std::vector<std::string> Column(const Rows& rows, EventColumn column) {
  std::vector<std::string> texts;
  for (const EventRow& row : rows) {
    texts.push_back(column == EventColumn::Name    ? row.name
                    : column == EventColumn::Event ? row.event
                                                   : row.date);
  }
  return texts;
}

TEST(AllEvents, RowsTakeTheTwoWordsAfterEachEventWordInNoteLineAndWordOrder) {
  NotesTable table = TableOf({
      MakeNote(" Anna ", "", "Birthday Event: Bday 12-11-1951 Event: Name\r\nEvent:"),
      MakeNote("Plain", "", "no events"),
      MakeNote("Bob", "", "x\r\nEvent: Wedding  06-01\r\nevent: no"),
  });
  table.Assign(0, NoteField::Text, "Event: Placeholder 01-01");
  EXPECT_EQ(AllEventRows(table), (Rows{
                                     {"Anna", "Bday", "12-11-1951", 1},
                                     {"Anna", "Name", "", 1},
                                     {"Anna", "", "", 1},
                                     {"Bob", "Wedding", "", 3},
                                 }));
  EXPECT_EQ(AllEventsCaption(AllEventRows(table).size()), "Vellumkit Events:  (4)");
  EXPECT_EQ(AllEventRows(NotesTable::Empty()), Rows{});
  EXPECT_EQ(AllEventsCaption(0), "Vellumkit Events:  (0)");
}

TEST(AllEvents, EveryClickFlipsTheOneDirectionAndSortsIgnoringCase) {
  const Rows unsorted = {
      {"beta", "_under", "12-30-1990", 1},
      {"Alpha", "apple", "01-02-2000", 2},
      {"alpha", "Zebra", "06-15-1950", 3},
      {"\xE9t\xE9", "\xC9t\xE9", "01-02-1999", 4},  // été, Été
  };
  EventSort sort;
  Rows rows = unsorted;
  // Each place of the new order names the place its row came from.
  EXPECT_EQ(sort.ColumnClicked(rows, EventColumn::Name), (std::vector<std::size_t>{1, 2, 0, 3}));
  EXPECT_TRUE(sort.Ascending());
  // Equal names keep their order; é sorts after the ASCII letters as its capital É does.
  EXPECT_EQ(Column(rows, EventColumn::Name),
            (std::vector<std::string>{"Alpha", "alpha", "beta", "\xE9t\xE9"}));

  sort.ColumnClicked(rows, EventColumn::Event);  // another column: now descending
  EXPECT_FALSE(sort.Ascending());
  // Upper-cased, "_" (0x5F) stands after every letter.
  EXPECT_EQ(Column(rows, EventColumn::Event),
            (std::vector<std::string>{"\xC9t\xE9", "_under", "Zebra", "apple"}));

  // The hidden column flips, leaves the order.
  EXPECT_EQ(sort.ColumnClicked(rows, EventColumn::Pos), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_TRUE(sort.Ascending());
  EXPECT_EQ(Column(rows, EventColumn::Event),
            (std::vector<std::string>{"\xC9t\xE9", "_under", "Zebra", "apple"}));

  // A later window starts from the direction the last one left.
  Rows next_window = unsorted;
  sort.ColumnClicked(next_window, EventColumn::Date);
  EXPECT_FALSE(sort.Ascending());
  EXPECT_EQ(Column(next_window, EventColumn::Date),
            (std::vector<std::string>{"12-30-1990", "06-15-1950", "01-02-2000", "01-02-1999"}));
}

// The rows of a UTF-8 database sort as Unicode folds their text, in the order of the code
// points: ß with ss, a decomposed é with a composed one, Cyrillic in any case.
TEST(AllEvents, Utf8RowsSortAsUnicodeFoldsThem) {
  std::vector<EventRow> rows = {{"\u0411\u043E\u0440\u0438\u0441", "", "", 1},
                                {"stra\u00DFe", "", "", 2},
                                {"\u0430\u043D\u043D\u0430", "", "", 3},
                                {"STRASSE", "", "", 4},
                                {"Cafe\u0301", "", "", 5},
                                {"caf\u00E9", "", "", 6}};
  EventSort sort;
  sort.ColumnClicked(rows, EventColumn::Name, CodePage::Utf8);
  std::vector<std::size_t> order;
  for (const EventRow& row : rows) order.push_back(row.pos);
  EXPECT_EQ(order, (std::vector<std::size_t>{5, 6, 2, 4, 3, 1}));
}

TEST(AllEvents, RowsThatCompareEqualKeepTheirOrderInBothDirections) {
  // Enough rows that a sort which is not stable would move some of them.
  Rows rows;
  for (std::size_t i = 1; i <= 100; ++i) rows.push_back({i % 2 ? "Same" : "SAME", "", "", i});
  EventSort sort;
  for (int click = 0; click < 2; ++click) {
    sort.ColumnClicked(rows, EventColumn::Name);
    for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].pos, i + 1);
  }
}

}  // namespace
}  // namespace vellumkit
