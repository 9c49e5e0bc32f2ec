/*
 * Checks how text passes between UTF-8 and the code page that a text file or database uses,
 * Windows-1252 or UTF-8. Reading gives valid UTF-8 even from broken bytes. Writing either converts
 * the whole text or gives back the characters that do not fit, and a separate lossy call puts
 * question marks in their place. The remaining tests cover the names, byte widths and character
 * sizes these conversions depend on, and the UTF-8 decoder itself.
 */
#include "base/code_page.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace vellumkit {
namespace {

constexpr CodePage k1252 = CodePage::Windows1252;

// A text file says nothing of its code page: what would go wrong with each guess.
TEST(CodePage, GuessesTheCodePageOfATextFile) {
  const struct {
    const char* label;
    // A hex escape takes in every hex digit that follows it, so the e after \xE9 or \xDF is
    // spelled \x65; a plain e would become part of the escape.
    std::string bytes;
    // True needs well-formed UTF-8 with at least one character past ASCII. A single bad sequence,
    // even a cut at the very end, makes it false.
    bool utf8;
  } cases[] = {
      {"French in Windows-1252", "Caf\xE9 cr\xE8me br\xFBl\xE9\x65, na\xEFve \xE0 bient\xF4t",
       false},
      {"German in Windows-1252", "Gr\xFC\xDF\x65 aus M\xFCnchen, \xC4rger \xD6l", false},
      {"quotes, dashes and the euro", "\x93quoted\x94 \x96 5 \x80", false},
      {"a capital and a sign that happen to pair up", "\xC3\x80 la carte", true},
      {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true},
      {"Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", true},
      {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},
      {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD", true},
      {"emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", true},
      {"Cyrillic cut inside its last letter", "\xD0\x9F\xD1\x80\xD0", false},
      {"an emoji cut short", "ok \xF0\x9F\x91", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"pure ASCII, the same either way", "plain text", false},
      {"German umlauts that look like lead bytes", "\xC4pfel \xD6l", false},
      {"a French word ending in an accent", "caf\xE9", false},
      {"Windows-1252 quotes around an accent", "\x93\xE9t\xE9\x94", false},
      {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true},
      {"Japanese", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", true},
      {"a combining accent", "e\xCC\x81", true},
      {"Turkish dotless i", "\xC4\xB1", true},
      {"a long ASCII run, then UTF-8", std::string(100, 'a') + "\xC3\xA9", true},
      {"a long ASCII run, then Windows-1252", std::string(100, 'a') + "\xE9", false},
      {"a Chinese text cut inside its last character", "\xE4\xBD\xA0\xE5\xA5", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8) << c.label;
    const std::string text = TextFileToUtf8(c.bytes);
    EXPECT_TRUE(IsValidUtf8(text)) << c.label;
    // Bytes taken for UTF-8 must pass through unchanged; for the others the loop asks only for
    // valid UTF-8, and the exact conversion of E9 to C3 A9 is checked below.
    if (c.utf8) {
      EXPECT_EQ(text, c.bytes) << c.label;
    }
  }
  EXPECT_EQ(TextFileToUtf8("Caf\xE9"), "Café");
  EXPECT_EQ(TextFileToUtf8("\xEF\xBB\xBF"
                           "Caf\xC3\xA9"),
            "Café");  // the byte-order mark goes
}

TEST(CodePage, EveryByteOfADatabaseComesBackFromItsUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = DatabaseTextToUtf8(all, k1252);
  EXPECT_TRUE(IsValidUtf8(utf8));
  // The bytes Windows-1252 leaves unassigned are the C1 controls of their own value.
  EXPECT_NE(utf8.find("\xC2\x81"), std::string::npos);
  // The way back works only if each of the 256 bytes has a character of its own: 0x81 becomes
  // U+0081, written C2 81, and must return as 0x81.
  const DatabaseText back = Utf8ToDatabaseText(utf8, k1252);
  EXPECT_TRUE(back.unstorable.empty());
  EXPECT_EQ(back.bytes, all);
}

TEST(CodePage, WhatTheCodePageCannotHoldIsNamedNeverReplaced) {
  const DatabaseText fits = Utf8ToDatabaseText("caf\xC3\xA9 \xE2\x82\xAC", k1252);
  EXPECT_EQ(fits.bytes, "caf\xE9 \x80");
  EXPECT_TRUE(fits.unstorable.empty());

  // "łódź 日本 ł": ó is in Windows-1252, the others are not; each is named once, in order.
  const DatabaseText polish =
      Utf8ToDatabaseText("\xC5\x82\xC3\xB3\x64\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC \xC5\x82", k1252);
  EXPECT_EQ(polish.unstorable, U"\u0142\u017A\u65E5\u672C");
  // One character that does not fit leaves the bytes empty, although ó and d would fit. Empty
  // bytes can also come from empty text, so unstorable is what tells the two apart.
  EXPECT_EQ(polish.bytes, "");
  // U+0080 is a C1 control with no byte of its own; a broken byte counts as U+FFFD.
  EXPECT_EQ(Utf8ToDatabaseText("\xC2\x80", k1252).unstorable, U"\u0080");
  EXPECT_EQ(Utf8ToDatabaseText("a\xFF", k1252).unstorable, U"\uFFFD");
}

constexpr CodePage kUtf8 = CodePage::Utf8;

TEST(CodePage, Utf8TextIsItsOwnBytesAndItsBrokenBytesShowAsReplacements) {
  const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  EXPECT_EQ(DatabaseTextToUtf8(text, kUtf8), text);
  const DatabaseText back = Utf8ToDatabaseText(text, kUtf8);
  EXPECT_EQ(back.bytes, text);
  EXPECT_TRUE(back.unstorable.empty());
  // A byte that starts no character (a note cut by a tool that cut by bytes) shows as U+FFFD;
  // typed text never holds one.
  EXPECT_EQ(DatabaseTextToUtf8("ok\xD0", kUtf8), "ok\uFFFD");
  // A bad byte costs only itself: FF gives one replacement and decoding goes on at x, so the é
  // after it survives.
  EXPECT_EQ(DatabaseTextToUtf8("\xFFx\xC3\xA9", kUtf8), "\uFFFDx\u00E9");
  EXPECT_EQ(Utf8ToDatabaseText("a\xFF", kUtf8).unstorable, U"\uFFFD");
  // The lossy call keeps what fits and writes one question mark per character, not per byte: in
  // the next line C5 82 is one character and gives one mark.
  EXPECT_EQ(Utf8ToDatabaseBytes("a\xFF\xC3\xA9", kUtf8), "a?\xC3\xA9");
  EXPECT_EQ(Utf8ToDatabaseBytes("a\xC5\x82\xC3\xA9", k1252), "a?\xE9");
}

TEST(CodePage, CodePagesAreNamedAsTheCommandLineGivesThem) {
  EXPECT_EQ(CodePageNamed("utf-8"), kUtf8);
  EXPECT_EQ(CodePageNamed("UTF-8"), kUtf8);
  EXPECT_EQ(CodePageNamed("Windows-1252"), k1252);
  EXPECT_EQ(CodePageNamed("utf8"), std::nullopt);
  EXPECT_EQ(CodePageNamed("latin1"), std::nullopt);
  EXPECT_EQ(CodePageName(kUtf8), "UTF-8");
  EXPECT_EQ(static_cast<int>(kUtf8), 65001);
  EXPECT_EQ(static_cast<int>(k1252), 1252);
}

// A field cuts between two characters: in UTF-8 never inside a character's sequence.
TEST(CodePage, AWidthCutsBetweenCharacters) {
  const struct {
    const char* label;
    std::string bytes;
    std::size_t width;
    // The furthest cut within the width, in bytes, that splits no character. With width 3, "a" and
    // a three-byte ideograph would keep two of its bytes, so the cut falls back to 1. It is 0 when
    // the first character alone is too wide, so a loop over cuts must allow for no progress.
    std::size_t utf8_cut;
  } cases[] = {
      {"fits", "\xC3\xA9t\xC3\xA9", 5, 5},
      {"ASCII", "abcdef", 4, 4},
      {"between two letters", "ab\xC3\xA9\xC3\xA9", 4, 4},
      {"inside a two-byte letter", "abc\xC3\xA9", 4, 3},
      {"inside a three-byte ideograph", "a\xE6\x97\xA5", 3, 1},
      {"after the first byte of an emoji", "\xF0\x9F\x91\x8D", 1, 0},
      {"after the third byte of an emoji", "x\xF0\x9F\x91\x8D", 4, 1},
      {"between an emoji and its skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 6, 4},
      {"bytes that are no UTF-8 cut as bytes", "ab\x80\x80\x80\x80", 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutPoint(c.bytes, c.width, kUtf8), c.utf8_cut) << c.label;
    EXPECT_EQ(CutPoint(c.bytes, c.width, k1252), std::min(c.bytes.size(), c.width)) << c.label;
  }
}

TEST(CodePage, WhatEachCodePageHoldsAndHowLarge) {
  EXPECT_TRUE(CodePageCanHold(k1252, U'\u20AC'));
  EXPECT_FALSE(CodePageCanHold(k1252, U'\u0142'));
  for (const char32_t c : {U'\u0142', U'\u65E5', U'\U0001F44D', U'\u0080'}) {
    EXPECT_TRUE(CodePageCanHold(kUtf8, c));
  }
  EXPECT_EQ(CharacterSize(k1252, U'\u00E9'), 1u);
  EXPECT_EQ(CharacterSize(kUtf8, U'a'), 1u);
  EXPECT_EQ(CharacterSize(kUtf8, U'\u00E9'), 2u);
  EXPECT_EQ(CharacterSize(kUtf8, U'\u65E5'), 3u);
  EXPECT_EQ(CharacterSize(kUtf8, U'\U0001F44D'), 4u);
}

TEST(CodePage, Utf8IsDecodedOnlyInItsShortestForm) {
  std::string encoded;
  // Both sides of each change in length: 7F is the last one-byte value and 80 the first of two
  // bytes, and likewise 7FF and 800, FFFF and 10000.
  for (const char32_t c : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF',
                           U'\U00010000', U'\U0010FFFF'}) {
    // AppendUtf8 adds to the end, so without this the decoder would read the first character again
    // at offset 0.
    encoded.clear();
    AppendUtf8(encoded, c);
    const auto decoded = DecodeUtf8At(encoded, 0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->code_point, c);
    EXPECT_EQ(decoded->length, encoded.size());
  }
  // In order: a continuation byte without a lead, then 7F, 7FF and FFFF each written one byte too
  // long, the surrogate DFFF, a lead byte at the end, a lead byte before a parenthesis, and a
  // five-byte form.
  for (const std::string broken : {"\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",
                                   "\xED\xBF\xBF", "\xC3", "\xC3(", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(DecodeUtf8At(broken, 0)) << ::testing::PrintToString(broken);
  }
}

}  // namespace
}  // namespace vellumkit
