#include "search/search_texts.h"

#include <gtest/gtest.h>

#include "base/windows1252.h"
#include "search/search_engine.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

// What the texts must be: each note's record text, folded when asked, and a separator.
std::string Expected(const NotesTable& table, bool folded) {
  std::string all;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    const std::string text = RecordText(table, i, " ");
    all += (folded ? LowerCase1252(text) : text) + '\n';
  }
  return all;
}

TEST(SearchTexts, RecordTextJoinsTheFieldsAndTheIndex) {
  const NotesTable table = TableOf(
      {MakeNote(" Alpha ", "Work", "body", "2012-01-10 10:29:00"), MakeNote("Beta", "", "", "")});
  EXPECT_EQ(RecordText(table, 1, " "), "Alpha Work 2012-01-10 10:29:00 body 1");
  EXPECT_EQ(RecordText(table, 2, "|"), "Beta|2");
}

TEST(SearchTexts, HoldEveryNoteFoldedByteForByte) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const NotesTable table =
      TableOf({MakeNote("\xC9T\xC9", "Work", every_byte), MakeNote("Beta", "", "")});
  for (const bool folded : {false, true}) {
    const SearchTexts texts = BuildSearchTexts(table, folded);
    EXPECT_EQ(texts.buffer, Expected(table, folded));
    const std::size_t second = RecordText(table, 1, " ").size() + 1;
    EXPECT_EQ(texts.starts, (std::vector<std::size_t>{0, second, texts.buffer.size()}));
  }
}

// The cache refills the memory of its last texts: nothing of a longer note or of a note
// that is gone may stay behind.
TEST(SearchTexts, CacheRebuildsAfterEveryChange) {
  NotesTable table = TableOf({MakeNote("Alpha", "Work", std::string(300, 'a')),
                              MakeNote("Beta", "Home", "b"), MakeNote("Gamma", "", "c")});
  SearchTextCache cache;
  EXPECT_EQ(cache.For(table, true).buffer, Expected(table, true));
  table.Assign(1, NoteField::Text, "short");
  EXPECT_EQ(cache.For(table, true).buffer, Expected(table, true));
  table.Remove({2});
  const SearchTexts& after = cache.For(table, true);
  EXPECT_EQ(after.buffer, Expected(table, true));
  EXPECT_EQ(after.starts.size(), 3u);
  EXPECT_EQ(cache.For(table, false).buffer, Expected(table, false));
  EXPECT_EQ(&cache.For(table, true), &after);  // unchanged notes: the same texts
  EXPECT_EQ(cache.For(table, true).buffer, Expected(table, true));
}

}  // namespace
}  // namespace vellumkit
