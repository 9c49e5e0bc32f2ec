/*
 * Pins which places in a text count as an event and what is read after them. A mention carries two
 * readings side by side: the second and third fields of the whole line, then the two words that
 * follow the event word itself. Fixed texts set the rules, a notes table applies them to stored
 * text, and random texts compare a whole-text search with a line-by-line one.
 */
#include "events/event_lines.h"

#include <gtest/gtest.h>

#include <random>

#include "events/text_pieces.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using Mentions = std::vector<EventMention>;

// The readings differ when the event word is not first: in "Birthday Event: X 01-02-2000" fields
// two and three are "Event:" and "X", while the words after it are "X" and the date. The search
// resumes past those two words, so an event word one or two words later is swallowed and one three
// words later counts.
TEST(EventLines, FindsTheEventWordsAndBothReadingsOfWhatFollows) {
  const struct {
    const char* label;
    std::string_view text;
    Mentions found;
  } cases[] = {
      {"the sample line", "Event: Bday 12-11-1951", {{"Bday", "12-11-1951", "Bday", "12-11-1951"}}},
      {"among other lines",
       "Call Anna\r\nEvent: Bday 12-11-1951\r\nEvent: Wedding 06-01-1980 in June",
       {{"Bday", "12-11-1951", "Bday", "12-11-1951"},
        {"Wedding", "06-01-1980", "Wedding", "06-01-1980"}}},
      {"words before it", "Birthday Event: X 01-02-2000", {{"Event:", "X", "X", "01-02-2000"}}},
      {"a leading space", " Event: X 01-02", {{"Event:", "X", "X", "01-02"}}},
      {"two spaces make an empty field", "Event:  X 01-02", {{"", "X", "", "X"}}},
      {"the last word", "Event:", {{"", "", "", ""}}},
      {"one word after it", "Event: X", {{"X", "", "X", ""}}},
      {"a second one a word later", "Event: Event: X 01-02", {{"Event:", "X", "Event:", "X"}}},
      {"a second one two words later", "Event: X Event: 01-02", {{"X", "Event:", "X", "Event:"}}},
      {"a second one three words later",
       "Event: X 01-02 Event: Y 03-04",
       {{"X", "01-02", "X", "01-02"}, {"X", "01-02", "Y", "03-04"}}},
      {"lower case", "event: X 01-02", {}},
      {"inside a longer word", "Anniversary-Event: X 01-02", {}},
      {"followed by a colon", "Event:: X 01-02", {}},
      // A lone CR or LF parts fields but neither lines nor words.
      {"a lone line feed", "Event: X\n01-02 Y", {{"X", "01-02", "X\n01-02", "Y"}}},
      {"a lone carriage return", "Event:\rX 01-02", {}},
      {"a tab", "Event:\tX 01-02", {}},
      {"a tab inside the name", "Event: X\tY 01-02", {{"X\tY", "01-02", "X\tY", "01-02"}}},
      {"split by CR LF", "Event:\r\nX 01-02", {{"", "", "", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindEventMentions(c.text), c.found) << c.label;
}

TEST(EventLines, ANoteIsReadWithoutTheSpacesThatFillItsField) {
  // The padding would make the last line's words run on as empty ones: the same result.
  NotesTable table = testing::TableOf({testing::MakeNote("X", "", "first\r\nEvent: Bday")});
  // Reads the field afresh at each call, so that an expectation sees the latest Assign.
  const auto mentions = [&] { return FindEventMentions(table.Stored(1, NoteField::Text)); };
  EXPECT_EQ(mentions(), (Mentions{{"Bday", "", "Bday", ""}}));
  table.Assign(1, NoteField::Text, " Event: Bday 12-11 ");
  EXPECT_EQ(mentions(), (Mentions{{"Event:", "Bday", "Bday", "12-11"}}));
  table.Assign(1, NoteField::Text, "no events here");
  EXPECT_EQ(mentions(), Mentions{});
}

// Only the lines around the word are looked at: the same mentions as reading every line,
// whatever the lines, their ends and the words in them.
TEST(EventLines, LooksOnlyAtTheLinesThatHoldTheWord) {
  std::mt19937 random(6);
  // Neighbours can join: "\r" then "\n" makes a line end, and "a" before "Event:" hides the word
  // in a longer one.
  const std::string_view pieces[] = {"Event:", "Event: ", " ",  "\r\n",      "\r",
                                     "\n",     "a",       "Ev", "2024-06-15"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (std::size_t n = random() % 24; n > 0; --n) text += pieces[random() % std::size(pieces)];
    std::vector<EventMention> every_line;
    // A mention never reaches past its line, so the lines searched one by one must give the same
    // list in the same order.
    for (const std::string_view line : Pieces(text, "\r\n")) {
      for (const EventMention& mention : FindEventMentions(line)) every_line.push_back(mention);
    }
    ASSERT_EQ(FindEventMentions(text), every_line) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace vellumkit
