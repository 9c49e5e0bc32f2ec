/*
 * Checks that a note is shown as its name, category and text, outer spaces removed, joined by CR
 * LF.
 */
#include "views/shown_note_text.h"

#include <gtest/gtest.h>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

TEST(ShownNoteText, NameCategoryAndTextWithoutTheirFillingSpaces) {
  const std::string full(NoteRecord::kTextWidth, 'x');
  const NotesTable table = TableOf({MakeNote("  Trip", "Travel ", " Pack\r\nbags  "),
                                    MakeNote("", "", ""), MakeNote("n", "c", full)});
  EXPECT_EQ(ShownNoteText(table, 1), "Trip\r\nTravel\r\nPack\r\nbags");
  // Both line breaks stay even when name, category and text are empty.
  EXPECT_EQ(ShownNoteText(table, 2), "\r\n\r\n");
  EXPECT_EQ(ShownNoteText(table, 3), "n\r\nc\r\n" + full);
}

}  // namespace
}  // namespace vellumkit
