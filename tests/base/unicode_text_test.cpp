#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/utf8.h"

namespace vellumkit {
namespace {

// Texts that must compare alike without regard to case, and texts that must not.
TEST(UnicodeText, FoldsCaseFullyAndComposes) {
  const struct {
    const char* label;
    std::string a;
    std::string b;
    bool alike;
  } cases[] = {
      {"ASCII", "Report", "rEPORT", true},
      {"sharp s folds to ss", "STRASSE", "stra\u00DFe", true},
      {"a decomposed e acute and a composed one", "Caf\u0065\u0301", "CAF\u00C9", true},
      {"Greek final sigma", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", true},
      {"Greek with tonos", "\u0386\u0398\u0397\u039D\u0391", "\u03AC\u03B8\u03B7\u03BD\u03B1",
       true},
      {"Cyrillic", "\u041F\u0420\u0418\u0412\u0415\u0422", "\u043F\u0440\u0438\u0432\u0435\u0442",
       true},
      {"Cyrillic short i, composed and decomposed", "\u0419", "\u0438\u0306", true},
      {"Turkish dotless i is its own letter", "\u0131", "i", false},
      {"capital I folds to i, not to dotless i", "I", "\u0131", false},
      {"capital I with dot folds to i and a dot above", "\u0130", "i\u0307", true},
      {"Hebrew has no case", "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD", true},
      {"Arabic has no case", "\u0645\u0631\u062D\u0628\u0627", "\u0645\u0631\u062D\u0628\u0627",
       true},
      {"different ideographs", "\u65E5\u672C", "\u4E2D\u6587", false},
      {"emoji with a skin tone keep it", "\U0001F44D\U0001F3FD", "\U0001F44D", false},
      {"Deseret, a cased script past the BMP", "\U00010400", "\U00010428", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldCaseUtf8(c.a) == FoldCaseUtf8(c.b), c.alike) << c.label;
  }
  EXPECT_EQ(FoldCaseUtf8("STRASSE"), "strasse");
  EXPECT_EQ(FoldCaseUtf8("Stra\u00DFe"), "strasse");
  EXPECT_EQ(FoldCaseUtf8("E\u0301T\u00C9"), "\u00E9t\u00E9");
  EXPECT_EQ(FoldCaseUtf8("\U0001F44D\U0001F3FD ok"), "\U0001F44D\U0001F3FD ok");
  // A byte that starts no character folds to U+FFFD, whatever else the text holds.
  EXPECT_EQ(FoldCaseUtf8("A\xFF\u00C9"), "a\uFFFD\u00E9");
  EXPECT_EQ(FoldCaseUtf8(""), "");
}

// The fold of a text one character at a time is the fold of the whole, wherever no
// character combines with the one before it.
TEST(UnicodeText, CharactersFoldOnTheirOwnAsTheWholeTextFolds) {
  for (const std::string text :
       {"\u041F\u0420\u0418\u0412\u0415\u0422 \u039F\u0394\u039F\u03A3 Stra\u00DFe",
        "\u0130stanbul \u0131\u0130I \u00C9T\u00C9 \U00010400\U0001F44D\U0001F3FD",
        "\u1E9E \uFB06 \u0390 \u01C5"}) {
    std::string one_by_one;
    for (std::size_t i = 0; i < text.size();) {
      const auto c = DecodeUtf8At(text, i);
      ASSERT_TRUE(c);
      EXPECT_TRUE(FoldsOnItsOwn(c->code_point));
      AppendFoldedCharacter(one_by_one, c->code_point);
      i += c->length;
    }
    EXPECT_EQ(one_by_one, FoldCaseUtf8(text));
  }
  EXPECT_FALSE(FoldsOnItsOwn(U'\u0301'));  // an accent typed apart
  EXPECT_FALSE(FoldsOnItsOwn(U'\u3099'));  // the Japanese voicing mark
  EXPECT_FALSE(FoldsOnItsOwn(U'\u212A'));  // the Kelvin sign, which NFC makes a K
}

TEST(UnicodeText, FindsTheCharactersThatFoldToOne) {
  const struct {
    char32_t folded;
    std::u32string holds;
    std::u32string lacks;
  } cases[] = {
      {U's', U"sS\u017F\u00DF\u1E9E\uFB06", U"t"},
      {U'k', U"kK\u212A", U"q"},
      // A term that starts with é stands in "é" and in "e" and a combining accent; one that
      // starts with e never stands in a composed "é".
      {U'\u00E9', U"\u00E9\u00C9eE", U"\u00EA"},
      {U'e', U"eE", U"\u00E9\u00C9f"},
      {U'\u043F', U"\u043F\u041F", U"\u0440"},
      {U'\u03C3', U"\u03C3\u03A3\u03C2", U"\u03C4"},
      {U'i', U"iI\u0130", U"\u0131"},
      {U'\U00010428', U"\U00010428\U00010400", U""},
  };
  for (const auto& c : cases) {
    const std::vector<char32_t>& found = CharactersFoldingTo(c.folded);
    const auto holds = [&](char32_t x) {
      return std::find(found.begin(), found.end(), x) != found.end();
    };
    for (const char32_t x : c.holds) {
      EXPECT_TRUE(holds(x)) << std::hex << static_cast<unsigned>(c.folded) << " "
                            << static_cast<unsigned>(x);
    }
    for (const char32_t x : c.lacks) {
      EXPECT_FALSE(holds(x)) << std::hex << static_cast<unsigned>(c.folded) << " "
                             << static_cast<unsigned>(x);
    }
  }
}

// What a search may look for in a text's bytes as they lie, and what it must fold first.
TEST(UnicodeText, TellsWhichCharactersStandInTextOnlyAsThemselves) {
  for (const char32_t c : {U'z', U'q', U'7', U'\u043F', U'\u4F60'}) {
    EXPECT_TRUE(StandsAloneInText(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(IsSimpleCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
  // s and k have forms of other lengths (ſ, ß, the Kelvin sign); n stands inside the fold
  // of ŉ, and a starts that of ẚ; é may be written as e and an accent; an accent combines
  // with the letter before.
  for (const char32_t c : {U's', U'k', U'n', U'a', U'\u00E9', U'\u0301'}) {
    EXPECT_FALSE(StandsAloneInText(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U'\u00DF', U'\u017F', U'\u212A', U'\uFB01', U'\u0130', U'\u0301'}) {
    EXPECT_FALSE(IsSimpleCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_TRUE(IsSimpleCharacter(U'a'));
  EXPECT_TRUE(IsSimpleCharacter(U'\u03A3'));  // Σ folds to σ
  EXPECT_TRUE(HasDecomposition(U'\u00E9'));
  EXPECT_TRUE(HasDecomposition(U'\u0419'));  // Й
  EXPECT_FALSE(HasDecomposition(U'e'));
  EXPECT_FALSE(HasDecomposition(U'\u0438'));  // и
  EXPECT_EQ(FoldedCharacter(U'\u00DF'), "ss");
  EXPECT_EQ(FoldedCharacter(U'\U00010400'), "\U00010428");
}

TEST(UnicodeText, FindsTheOtherFormsACharacterStandsInTextAs) {
  const auto holds = [](char32_t folded, char32_t form) {
    const std::vector<char32_t>& forms = OtherFormsOf(folded);
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  };
  EXPECT_TRUE(holds(U's', U'\u00DF'));       // ß folds to "ss"
  EXPECT_TRUE(holds(U's', U'\u017F'));       // ſ, one character of another length
  EXPECT_TRUE(holds(U't', U'\uFB06'));       // ﬆ folds to "st"
  EXPECT_TRUE(holds(U'k', U'\u212A'));       // the Kelvin sign
  EXPECT_TRUE(holds(U'\u00E9', U'\u0301'));  // é written as e and an acute accent
  EXPECT_FALSE(holds(U's', U'S'));           // a form of its own length
  EXPECT_TRUE(OtherFormsOf(U'\u043F').empty());
  EXPECT_TRUE(OtherFormsOf(U'\u4F60').empty());
}

TEST(UnicodeText, ComposesToNfc) {
  EXPECT_EQ(NfcUtf8("e\u0301"), "\u00E9");
  EXPECT_EQ(NfcUtf8("\u0438\u0306"), "\u0439");
  EXPECT_EQ(NfcUtf8("plain"), "plain");
  // Hangul syllables compose from their letters.
  EXPECT_EQ(NfcUtf8("\u1100\u1161"), "\uAC00");
}

TEST(UnicodeText, WordsAreLettersDigitsAndTheirMarks) {
  for (const char32_t c :
       {U'a', U'Z', U'7', U'\u00E9', U'\u0436', U'\u03A9', U'\u05E9', U'\u0645', U'\u65E5',
        U'\u3053', U'\u0131', U'\u0663', U'\u0301', U'\u064E', U'\U00010400'}) {
    EXPECT_TRUE(IsUnicodeWordCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U' ', U'-', U'_', U'.', U'\u00A0', U'\u3002', U'\u060C', U'\u05BE',
                           U'\U0001F44D', U'\U0001F3FD', U'\u200D', U'\t'}) {
    EXPECT_FALSE(IsUnicodeWordCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace vellumkit
