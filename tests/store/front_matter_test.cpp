/*
 * Checks the block of YAML fields at the head of a Markdown note in both directions.
 * FormatFrontMatter writes a block and SplitFrontMatter must give back the same fields and the
 * text after it. Handwritten blocks then show how lenient the reader is with foreign files, and a
 * last test shows where leniency ends: a malformed quoted string is an error, while a missing or
 * unclosed block just makes the whole content text.
 */
#include "store/front_matter.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

using namespace std::string_literals;

TEST(FrontMatter, AwkwardFieldsComeBackFromTheBlock) {
  // The entry with a NUL needs the `s` suffix: built from a plain literal, the string would end at
  // the NUL and the bytes behind it would go untested.
  const std::string awkward[] = {
      "Plain",
      "  leading blanks",
      "quote \" and backslash \\ and colon: and # hash",
      "---",
      "'single' and \"double\"",
      "controls \t\r\n\x01\x1B\x7F nul \0 end"s,
      "C1 \xC2\x81\xC2\x85\xC2\x9D, line separator \xE2\x80\xA8, mark \xEF\xBB\xBF",
      "caf\xC3\xA9 \xF0\x9F\x91\x8D",
      "",
  };
  for (const std::string& field : awkward) {
    // The block has five lines: the opening \"---\", name, category, date and the closing \"---\".
    // A field's own line feed must therefore appear escaped, or the count below rises to 6.
    const std::string block = FormatFrontMatter(field, "Category " + field, "2012-01-10 10:29:00");
    // Nothing but the line ends of the block itself breaks a line.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 5) << block;
    EXPECT_EQ(block.find('\r'), std::string::npos);
    const std::string content = block + "the text\n";
    auto split = SplitFrontMatter(content);
    ASSERT_TRUE(split) << split.GetError().message;
    EXPECT_EQ(split.Value().fields.name, field) << block;
    EXPECT_EQ(split.Value().fields.category, "Category " + field);
    EXPECT_EQ(split.Value().fields.date, "2012-01-10 10:29:00");
    EXPECT_EQ(split.Value().text, "the text\n");
  }
}

// Blocks as other note tools write them.
TEST(FrontMatter, ReadsTheBlocksOfOtherTools) {
  // The closing line may be \"---\" or \"...\", and may lack a line end. Where no block is
  // recognized, `text` is the full content, its first line included.
  const struct {
    const char* label;
    std::string content;
    // nullopt and \"\" differ here: `name:` with nothing behind it gives an empty string, while an
    // absent key, an indented one, or a list or block value gives nullopt.
    std::optional<std::string> name, category, date;
    std::string text;
  } cases[] = {
      {"plain values, other keys, CR LF",
       "---\r\nname: Plans  \r\ntags: [a, b]\r\ncategory: Work\r\ndate: 2023-05-01\r\n---\r\nBody",
       "Plans", "Work", "2023-05-01", "Body"},
      {"comments and single quotes", "---\nname: 'it''s' # mine\ncategory: Home # x\n---\n", "it's",
       "Home", std::nullopt, ""},
      {"a title when there is no name", "---\ntitle: \"Titled\"\n...\ntext", "Titled", std::nullopt,
       std::nullopt, "text"},
      {"the name before the title", "---\ntitle: T\nname: N\n---\n", "N", std::nullopt,
       std::nullopt, ""},
      {"values of other kinds are not given", "---\nname: |\n  block\ncategory: [a, b]\n---\nx",
       std::nullopt, std::nullopt, std::nullopt, "x"},
      {"an empty value", "---\nname:\ncategory: \n---\n", "", "", std::nullopt, ""},
      {"indented keys belong to something else", "---\nmeta:\n  name: inner\n---\n", std::nullopt,
       std::nullopt, std::nullopt, ""},
      {"a block that is never closed is text", "---\nname: x\nno end", std::nullopt, std::nullopt,
       std::nullopt, "---\nname: x\nno end"},
      {"a block must start the file", "\n---\nname: x\n---\n", std::nullopt, std::nullopt,
       std::nullopt, "\n---\nname: x\n---\n"},
      {"a ruler is no block", "--- x\nname: y\n---\n", std::nullopt, std::nullopt, std::nullopt,
       "--- x\nname: y\n---\n"},
      {"nothing after the block", "---\nname: x\n---", "x", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto split = SplitFrontMatter(c.content);
    ASSERT_TRUE(split) << c.label << ": " << split.GetError().message;
    EXPECT_EQ(split.Value().fields.name, c.name) << c.label;
    EXPECT_EQ(split.Value().fields.category, c.category) << c.label;
    EXPECT_EQ(split.Value().fields.date, c.date) << c.label;
    EXPECT_EQ(split.Value().text, c.text) << c.label;
  }
}

TEST(FrontMatter, BrokenStringIsAnErrorThatNamesItsField) {
  // In turn: no closing quote, an unknown escape, characters after the closing quote, an open
  // single quote, a lone surrogate, and \\x with one hexadecimal digit where YAML wants two.
  for (const std::string line : {"name: \"open", "name: \"bad \\q escape\"", "name: \"a\" b",
                                 "name: 'open", "name: \"\\ud800\"", "name: \"\\x4\""}) {
    // The block itself is properly closed. Without the second \"---\" the content would count as
    // plain text and split without an error.
    auto split = SplitFrontMatter("---\n" + line + "\n---\ntext");
    ASSERT_FALSE(split) << line;
    EXPECT_EQ(split.GetError().message, "the name in its front matter is no valid YAML string");
  }
}

}  // namespace
}  // namespace vellumkit
