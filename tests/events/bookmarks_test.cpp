/*
 * Checks how the marker ":Bookmark:" is added to a note, recognised and taken out again. A
 * bookmark is nothing more than this text within the note, so it competes with the note's own
 * words for the 5,000 characters of the field. An unchanged table revision serves as the proof
 * that a call wrote nothing.
 */
#include "events/bookmarks.h"

#include <gtest/gtest.h>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

// Drops trailing spaces, so the space that clearing leaves at the end of a text does not show
// here.
std::string TextOf(const NotesTable& table, std::size_t index) {
  return std::string(TrimTrailingSpaces(RawField(table.Record(index).Text)));
}

TEST(Bookmarks, AddingPutsTheMarkerOnALineOfItsOwnAfterTheTrimmedText) {
  NotesTable table = TableOf({MakeNote("A", "", "  first\r\nlast  "), MakeNote("B", "", "")});
  EXPECT_TRUE(AddBookmarkToNote(table, 1));
  EXPECT_EQ(TextOf(table, 1), "first\r\nlast\r\n:Bookmark:");
  EXPECT_TRUE(AddBookmarkToNote(table, 2));
  EXPECT_EQ(TextOf(table, 2), "\r\n:Bookmark:");
}

TEST(Bookmarks, ANoteThatHoldsTheMarkerAnywhereIsLeftAlone) {
  NotesTable table = TableOf({MakeNote("A", "", "  see :Bookmark: here  ")});
  const std::uint64_t revision = table.Revision();
  EXPECT_FALSE(AddBookmarkToNote(table, 1));
  EXPECT_EQ(TextOf(table, 1), "  see :Bookmark: here");
  EXPECT_EQ(table.Revision(), revision);
  // No selected row reads as no note; nothing else is a note either.
  EXPECT_FALSE(AddBookmarkToNote(table, 0));
  // One past the last note of a table that holds a single one.
  EXPECT_FALSE(AddBookmarkToNote(table, 2));
  EXPECT_EQ(table.Revision(), revision);
}

TEST(Bookmarks, ALongNoteKeepsOnlyWhatFitsAndTheCutMarkerIsNoMarker) {
  NotesTable table = TableOf({MakeNote("A", "", std::string(4990, 'x'))});
  EXPECT_TRUE(AddBookmarkToNote(table, 1));
  // 4,990 characters, the line break's 2 and 8 of the marker's 10 make 5,000.
  EXPECT_EQ(TextOf(table, 1), std::string(4990, 'x') + "\r\n:Bookmar");
  EXPECT_FALSE(HoldsBookmark(RawField(table.Record(1).Text)));
  // Adding again writes the same cut text once more.
  EXPECT_TRUE(AddBookmarkToNote(table, 1));
  EXPECT_EQ(TextOf(table, 1), std::string(4990, 'x') + "\r\n:Bookmar");

  // Two characters fewer, and the whole marker just fits: 4988 + 2 + 10 = 5000.
  table = TableOf({MakeNote("A", "", std::string(4988, 'x'))});
  EXPECT_TRUE(AddBookmarkToNote(table, 1));
  EXPECT_TRUE(HoldsBookmark(RawField(table.Record(1).Text)));
}

// Only the one line break directly before a marker goes with it; a break after it, or a second one
// before it, stays. The match is exact as to case and needs the closing colon.
TEST(Bookmarks, ClearingReplacesTheMarkerAndItsLineBreakByOneSpace) {
  const struct {
    std::string_view text, cleared;
  } cases[] = {
      {"note\r\n:Bookmark:", "note "},
      {"in:Bookmark:side a line", "in side a line"},
      {":Bookmark::Bookmark:", "  "},
      {"a\r\n\r\n:Bookmark:\r\nb", "a\r\n \r\nb"},
      {"\r\n:Bookmark:\r\n:Bookmark:", "  "},
      {":Bookmark:\r\n", " \r\n"},
      {":bookmark: :Bookmar", ":bookmark: :Bookmar"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextWithoutBookmarks(c.text), c.cleared) << c.text;
}

TEST(Bookmarks, ClearingTouchesEveryNoteButThePlaceholder) {
  NotesTable table = TableOf({
      MakeNote("A", "", "one\r\n:Bookmark:"),
      MakeNote("B", "", "two"),
      MakeNote("C", "", "th:Bookmark:ree"),
  });
  // Index 0 is the placeholder; the notes themselves count from 1.
  table.Assign(0, NoteField::Text, ":Bookmark:");
  ClearBookmarks(table);
  EXPECT_EQ(TextOf(table, 0), ":Bookmark:");
  EXPECT_EQ(TextOf(table, 1), "one");
  EXPECT_EQ(TextOf(table, 2), "two");
  EXPECT_EQ(TextOf(table, 3), "th ree");

  const std::uint64_t revision = table.Revision();
  ClearBookmarks(table);  // nothing left to clear: the notes stay unwritten
  EXPECT_EQ(table.Revision(), revision);
}

}  // namespace
}  // namespace vellumkit
