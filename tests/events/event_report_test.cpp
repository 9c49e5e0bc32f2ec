/*
 * Checks the text of the event report, which sorts the events found in a notes table by their
 * distance in days from a given date. Window and Report build the expected text from lists of
 * entries, so that a case states just what belongs in the three windows. The first test compares
 * one result with the layout written out whole and another with Report, which ties the helpers to
 * that layout.
 */
#include "events/event_report.h"

#include <gtest/gtest.h>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;
using Entries = std::vector<std::string>;

// An empty window still gets a line, with "none" in place of an entry.
std::string Window(const Entries& entries) {
  if (entries.empty()) return "\r\n   none";
  std::string text;
  for (const std::string& entry : entries) text += "\r\n   " + entry;
  return text;
}

std::string Report(const Entries& past, const Entries& today, const Entries& coming) {
  return "Prior 5 days:" + Window(past) + "\r\n\r\nToday:" + Window(today) +
         "\r\n\r\nNext 5 days:" + Window(coming);
}

TEST(EventReport, WithNoEventsEveryWindowSaysNone) {
  EXPECT_EQ(EventReportText(NotesTable::Empty(), {2024, 12, 11}),
            "Prior 5 days:\r\n   none\r\n\r\nToday:\r\n   none\r\n\r\nNext 5 days:\r\n   none");
  EXPECT_EQ(EventReportText(TableOf({MakeNote("A", "", "no event:")}), {2024, 12, 11}),
            Report({}, {}, {}));
}

// The event is placed in today's year and the difference in days picks the window: 12-11 seen from
// 2024-12-06 is 5 and still coming, from 2024-12-05 it is 6 and in none. 01-02 seen from
// 2024-12-30 is -363, not 3, so no window shows it.
TEST(EventReport, PutsEachEventInTheWindowOfItsDay) {
  const std::string bday = "X\tBday\t12-11-1951";
  // Name and date come from the line's second and third fields. "Birthday Event: B 12-11"
  // therefore shows nothing: its date is taken as "B", which reads as month 0 and day 0, so 30
  // November of the year before.
  const struct {
    const char* label;
    std::string_view text;
    CalendarDate today;
    Entries past, on_the_day, coming;
  } cases[] = {
      {"the day itself", "Event: Bday 12-11-1951", {2024, 12, 11}, {}, {bday}, {}},
      {"five days before", "Event: Bday 12-11-1951", {2024, 12, 6}, {}, {}, {bday}},
      {"six days before", "Event: Bday 12-11-1951", {2024, 12, 5}, {}, {}, {}},
      {"one day after", "Event: Bday 12-11-1951", {2024, 12, 12}, {bday}, {}, {}},
      {"five days after", "Event: Bday 12-11-1951", {2024, 12, 16}, {bday}, {}, {}},
      {"six days after", "Event: Bday 12-11-1951", {2024, 12, 17}, {}, {}, {}},
      {"no window across the new year", "Event: A 01-02-2000", {2024, 12, 30}, {}, {}, {}},
      {"nor back across it", "Event: A 12-30-2000", {2025, 1, 2}, {}, {}, {}},
      {"02-29 is 1 March in a common year",
       "Event: L 02-29",
       {2023, 3, 1},
       {},
       {"X\tL\t02-29"},
       {}},
      {"02-29 is itself in a leap year", "Event: L 02-29", {2024, 3, 1}, {"X\tL\t02-29"}, {}, {}},
      {"a one-digit month reads day -2",
       "Event: O 1-5-2000",
       {2024, 1, 1},
       {"X\tO\t1-5-2000"},
       {},
       {}},
      {"words before the event word", "Birthday Event: B 12-11", {2024, 12, 11}, {}, {}, {}},
      {"a second event word a word later is skipped",
       "Event: Event: 12-11",
       {2024, 12, 11},
       {},
       {"X\tEvent:\t12-11"},
       {}},
      {"three words later lists the line twice",
       "Event: B 12-11 Event: C 12-12",
       {2024, 12, 11},
       {},
       {"X\tB\t12-11", "X\tB\t12-11"},
       {}},
      {"the event word last: an empty date is 30 November of the year before",
       "Event:",
       {2024, 11, 30},
       {},
       {},
       {}},
      {"lower case", "event: B 12-11", {2024, 12, 11}, {}, {}, {}},
      {"inside a longer word", "Anniversary-Event: B 12-11", {2024, 12, 11}, {}, {}, {}},
      {"the whole third field is shown",
       "Event: B 12-11-1951,noon x",
       {2024, 12, 11},
       {},
       {"X\tB\t12-11-1951,noon"},
       {}},
  };
  for (const auto& c : cases) {
    // The title is padded on purpose: entries must show it as a bare X.
    const NotesTable table = TableOf({MakeNote("  X ", "", c.text)});
    EXPECT_EQ(EventReportText(table, c.today), Report(c.past, c.on_the_day, c.coming)) << c.label;
  }
}

// Both mentions in the first note's second line list that line's own fields, so A 12-10 appears
// twice and C 12-09 not at all.
TEST(EventReport, ListsInNoteLineAndWordOrderAndNeverReadsThePlaceholder) {
  NotesTable table = TableOf({
      MakeNote("First", "", "Event: B 12-12\r\nEvent: A 12-10 Event: C 12-09"),
      MakeNote("Second", "", "x\r\nEvent: D 12-11\r\nEvent: E 12-13"),
  });
  // Dated on the day asked about, so it would show under Today if note 0 were read.
  table.Assign(0, NoteField::Text, "Event: Placeholder 12-11");
  EXPECT_EQ(EventReportText(table, {2024, 12, 11}),
            Report({"First\tA\t12-10", "First\tA\t12-10"}, {"Second\tD\t12-11"},
                   {"First\tB\t12-12", "Second\tE\t12-13"}));
}

}  // namespace
}  // namespace vellumkit
