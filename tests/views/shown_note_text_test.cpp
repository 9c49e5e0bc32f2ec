#include "views/shown_note_text.h"

#include <gtest/gtest.h>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;

TEST(ShownNoteText, NameCategoryAndTextWithoutTheirFillingSpaces) {
  EXPECT_EQ(ShownNoteText(MakeNote("  Trip", "Travel ", " Pack\r\nbags  ")),
            "Trip\r\nTravel\r\nPack\r\nbags");
  EXPECT_EQ(ShownNoteText(MakeNote("", "", "")), "\r\n\r\n");
  const std::string full(NoteRecord::kTextWidth, 'x');
  EXPECT_EQ(ShownNoteText(MakeNote("n", "c", full)), "n\r\nc\r\n" + full);
}

}  // namespace
}  // namespace vellumkit
