#include "store/note_record.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "store/notes_table.h"

namespace vellumkit {
namespace {

TEST(FieldRules, AssignCutsAtTheWidthAndFillsWithSpaces) {
  NoteRecord record;
  AssignField(record.Name, std::string(60, 'x'));
  EXPECT_EQ(RawField(record.Name), std::string(50, 'x'));
  AssignField(record.Text, std::string(5001, 'y'));
  EXPECT_EQ(RawField(record.Text), std::string(5000, 'y'));
  AssignField(record.Category, "Work");
  EXPECT_EQ(RawField(record.Category), "Work" + std::string(46, ' '));
}

TEST(FieldRules, ReadersRemoveSpacesOnly) {
  struct Case {
    std::string_view stored, read;
  } cases[] = {
      {"  Alpha  ", "Alpha"}, {"", ""},
      {"     ", ""},          {"\tTab\t", "\tTab\t"},
      {" a\r\n ", "a\r\n"},   {std::string_view("\0x\0", 3), std::string_view("\0x\0", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpaces(c.stored), c.read) << c.stored;
}

TEST(FieldRules, TrailingSpacesEndAtTheLastOtherByteWhereverItStands) {
  // The trim skips whole words of spaces: every length across several of its steps, with
  // the last byte that is not a space at every place, must agree with a byte-by-byte trim.
  const auto byte_by_byte = [](std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  for (std::size_t length = 0; length <= 160; ++length) {
    for (std::size_t last = 0; last <= length; ++last) {  // at `length`: spaces only
      for (const char other : {'x', '\0', '\xA0'}) {
        std::string text(length, ' ');
        if (last < length) text[last] = other;
        if (last > 1) text[last / 2] = 'y';
        ASSERT_EQ(TrimTrailingSpaces(text), byte_by_byte(text)) << length << " " << last;
      }
    }
  }
}

TEST(DateStamp, HasFixedWidthNumbersWithLeadingZeros) {
  std::tm t{};
  t.tm_year = 2013 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(CDate(t), "2013-02-03 09:05:07");
  EXPECT_EQ(FormatSaveTime(t), "02-03-2013  09:05:07");
  EXPECT_EQ(CDate(LocalTimeNow()).size(), 19u);
}

}  // namespace
}  // namespace vellumkit
