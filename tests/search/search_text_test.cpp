/*
 * Checks the text that the search reads, a chain of pieces standing for a note's fields and number
 * without a copy of the fields, and the folding applied as it is compared. One test joins the
 * pieces to see the whole, the other searches for the small form of each byte.
 */
#include "search/search_text.h"

#include <gtest/gtest.h>

#include "base/windows1252.h"
#include "search/case_folding.h"
#include "search/search_engine.h"
#include "support/notes.h"
#include "support/search_oracle.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

std::string Joined(const SearchText& text) {
  std::string joined;
  for (std::size_t k = 0; k < text.PieceCount(); ++k) joined += text.Piece(k);
  return joined;
}

// Name and category lose their outer blanks, and a field left empty drops out with its separator.
// The text keeps its leading blank but not its trailing one, hence " x 3".
TEST(SearchText, RecordTextJoinsTheFieldsAndTheIndex) {
  const NotesTable table = TableOf({MakeNote(" Alpha ", "Work", "body", "2012-01-10 10:29:00"),
                                    MakeNote("Beta", "", "", ""), MakeNote("", "  ", " x ", "")});
  EXPECT_EQ(Joined(RecordText(table, 1, " ")), "Alpha Work 2012-01-10 10:29:00 body 1");
  EXPECT_EQ(Joined(RecordText(table, 2, "|")), "Beta|2");
  EXPECT_EQ(Joined(RecordText(table, 3, " ")), " x 3");
  // The pieces are the table's own bytes, and a copy keeps the number it holds itself.
  const SearchText text = RecordText(table, 1, " ");
  EXPECT_EQ(text.Piece(0).data(), table.Trimmed(1, NoteField::Name).data());
  SearchText copy = text;
  EXPECT_EQ(Joined(copy), Joined(text));
  EXPECT_NE(copy.Piece(copy.PieceCount() - 1).data(), text.Piece(text.PieceCount() - 1).data());
  for (std::size_t at = 0; at < text.size(); ++at) EXPECT_EQ(text.At(at), Joined(text)[at]);
}

// Every byte folds as LowerCase1252 folds it, and only without regard to case.
TEST(SearchText, EveryByteFoldsAsItsCodePageFolds) {
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::string text = std::string("<") + byte + ">";
    const SearchText searched(text);
    const std::string lower = std::string("<") + LowerCase1252(byte) + ">";
    const WordCharacters words(kDefaultWordCharacters);
    // The term fills the whole text, so a match can only be at 1. Exact case finds the lowered
    // term only if the byte is its own small form.
    EXPECT_EQ(INSTRW(searched, *Windows1252CaseFolding().Prepare(lower), false, words), 1u) << b;
    EXPECT_EQ(INSTRW(searched, *ExactCase().Prepare(lower), false, words), lower == text ? 1u : 0u)
        << b;
  }
}

}  // namespace
}  // namespace vellumkit
