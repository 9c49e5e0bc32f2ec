/*
 * Checks a search that ignores letter case beyond ASCII by running real queries over small tables
 * of UTF-8 notes and asking which records stay in view. A term first goes through PrepareQuery(),
 * then MarkMatchingNotes() marks the table, and both get the same options and the same folding.
 * Hand-written cases fix single rules, while two random tests compare the marks with a slow and
 * simple reckoning over the joined text of each record. Their generators have fixed seeds, so a
 * failure comes back on the next run.
 */
#include "search/unicode_folding.h"

#include <gtest/gtest.h>

#include <random>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "search/search_engine.h"
#include "support/notes.h"
#include "support/script_samples.h"
#include "support/search_oracle.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::ScriptSamples;

// Shared by the search and by is_word in the last test, so that both judge ASCII characters by one
// list.
const WordCharacters kWords(kDefaultWordCharacters);

NotesTable Utf8Table(const std::vector<NoteRecord>& notes) {
  NotesTable table = NotesTable::Empty();
  for (const NoteRecord& note : notes) table.Append(note);
  table.SetTextCodePage(CodePage::Utf8);
  return table;
}

// Takes the table by value because marking changes which records are in view. The numbers returned
// start at 1, as the table counts its records, and an empty list means that nothing matched.
std::vector<std::size_t> Matches(NotesTable table, std::string_view term, SearchOptions options) {
  const SearchQuery query = PrepareQuery(term, options, Utf8CaseFolding());
  MarkMatchingNotes(table, query, options, kWords, Utf8CaseFolding());
  std::vector<std::size_t> found;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    if (table.IsInView(i)) found.push_back(i);
  }
  return found;
}

// The table holds a single note with two empty fields, so any match at all means that the text
// itself holds the term.
bool Finds(std::string_view text, std::string_view term, bool whole = false,
           bool case_sensitive = false) {
  return !Matches(Utf8Table({MakeNote("", "", std::string(text))}), term,
                  {.case_sensitive = case_sensitive, .whole_words = whole, .mode = 3})
              .empty();
}

// Traced for the first row: "Straße 5" folds to "strasse 5", which holds the folded term
// "strasse". With the case counting, the ß stays as it is and "strasse" is not found. A mark that
// composes with the letter before it makes another letter, which is why "Cafe" with U+0301 holds
// neither "cafe" nor "e".
TEST(UnicodeFolding, FoldsCaseInFullAndComparesInNfc) {
  const struct {
    const char* text;
    const char* term;
    bool whole, case_sensitive, found;
  } cases[] = {
      {"Stra\u00DFe 5", "STRASSE", false, false, true},
      {"STRASSE", "stra\u00DFe", true, false, true},
      {"Stra\u00DFe", "strasse", false, true, false},
      {"Cafe\u0301 noir", "CAF\u00C9", true, false, true},  // decomposed text, composed term
      {"Caf\u00E9 noir", "Cafe\u0301", true, true, true},   // and the other way, case counting
      {"Cafe\u0301", "cafe", false, false, false},          // the accent belongs to the letter
      {"Cafe\u0301", "e", false, false, false},
      {"Cafe", "E", false, false, true},
      {"\u0439\u043E\u0434", "\u0438", false, false, false},        // й composed holds no и
      {"\u0438\u0306\u043E\u0434", "\u0438", false, false, false},  // nor decomposed
      {"\u0438\u0306\u043E\u0434", "\u0419\u041E\u0414", true, false, true},
      {"\u1F00\u0345", "\u1F08\u0399", false, false, true},  // Greek with ypogegrammeni
      {"\u03BF\u03B4\u03CC\u03C2", "\u039F\u0394\u038C\u03A3", true, false, true},  // final ς
      {"\u017Fun", "SUN", false, false, true},          // the long s folds to s
      {"\u212A", "k", true, false, true},               // the Kelvin sign to k
      {"\uFB01le", "FILE", false, false, true},         // a ligature to its letters
      {"\u0131l\u0131k", "ILIK", false, false, false},  // dotless ı is no i
      {"q\u0301", "q", true, false, false},  // a mark that composes with nothing is in the word
      {"q\u0301", "q", false, false, true},
      {"\u041C\u0438\u0440 \u043C\u0438\u0440\u043E\u0432\u043E\u0439", "\u043C\u0438\u0440", true,
       false, true},
      {"\u043C\u0438\u0440\u043E\u0432\u043E\u0439", "\u043C\u0438\u0440", true, false, false},
      {"\u65E5\u672C\u8A9E", "\u65E5\u672C", true, false, false},  // ideographs are letters
      {"a\u00A0b", "b", true, false, true},                        // a no-break space is no letter
      {"x_y", "y", true, false, false},              // an ASCII character is in a word as listed
      {"\xFF\xFE note", "note", true, false, true},  // bytes of no character end no word
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Finds(c.text, c.term, c.whole, c.case_sensitive), c.found)
        << c.text << " / " << c.term << (c.whole ? " whole" : "")
        << (c.case_sensitive ? " case" : "");
  }
}

TEST(UnicodeFolding, FindsTheWordOfEveryScript) {
  for (const auto& sample : ScriptSamples()) {
    // The word stands between a space and a comma, which end a word on either side, so a
    // whole-word search has to find it too.
    const std::string text = "1 " + sample.word + ", end";
    SCOPED_TRACE(sample.label);
    EXPECT_TRUE(Finds(text, sample.as_searched));
    EXPECT_TRUE(Finds(text, sample.as_searched, true));
    EXPECT_TRUE(Finds(text, sample.word, true, true));
    EXPECT_FALSE(Finds(text, sample.unlike));
    // A piece from inside the word is found as plain text but must fail as a whole word. Samples
    // without such a piece leave the field empty and are not asked.
    if (!sample.inside.empty()) {
      EXPECT_TRUE(Finds(text, sample.inside));
      EXPECT_FALSE(Finds(text, sample.inside, true));
    }
  }
}

TEST(UnicodeFolding, PreparesTermsThroughTheFolding) {
  // The "AND" is taken out of the term and turns the mode from 3 into 2, leaving two terms that
  // are folded one by one.
  const SearchQuery query =
      PrepareQuery("STRA\u00DFE AND \u041C\u0418\u0420", {.mode = 3}, Utf8CaseFolding());
  EXPECT_EQ(query.mode, 2);
  EXPECT_EQ(query.terms, (std::vector<std::string>{"strasse", "\u043C\u0438\u0440"}));
  // With the case counting the term keeps its capital but is still composed: "e" and U+0301 become
  // the one character U+00E9.
  const SearchQuery exact =
      PrepareQuery("Cafe\u0301", {.case_sensitive = true, .mode = 3}, Utf8CaseFolding());
  EXPECT_EQ(exact.terms, std::vector<std::string>{"Caf\u00E9"});
  EXPECT_EQ(&CaseFoldingOf(CodePage::Windows1252), &Windows1252CaseFolding());
}

// The search agrees with the whole text folded at once and searched, over random notes of the
// characters that fold otherwise than one for one, across fields and in either letter case.
TEST(UnicodeFolding, AgreesWithTheFoldOfTheWholeText) {
  // Marks are pieces of their own, so random joins make letters that compose across pieces, such
  // as "e" followed by U+0301. The lone byte 0xC3 begins a character that no piece completes,
  // which puts malformed UTF-8 into notes and terms.
  const std::vector<std::string> pieces = {
      "a",      "S",      "s",      "\u00DF", "\u1E9E", "\u017F", "k",          "K",
      "\u212A", "e",      "E",      "\u00E9", "\u00C9", "\u0301", "\u0300",     "i",
      "I",      "\u0131", "\u0130", "\u0307", "\u0438", "\u0418", "\u0306",     "\u0439",
      "\u03C3", "\u03C2", "\u03A3", "\u0345", "\u1F00", "\uFB01", "f",          "n",
      "\u0149", " ",      " ",      "\u4F60", "\xC3",   "1",      "\U0001F44D", "\U0001F3FD",
      "q",      "\uFB06", "t",      "\u0390", "\u03B9", "\u0308",
  };
  std::mt19937 random(30);
  const auto text_of = [&](std::size_t most) {
    std::string text;
    // The length runs from 0 to most inclusive, so empty fields and empty terms turn up as well.
    const std::size_t length = random() % (most + 1);
    for (std::size_t k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<NoteRecord> notes;
    // C++ leaves open in which order the three arguments are drawn, so the notes can differ
    // between compilers, though not between runs of one build.
    for (int n = 0; n < 40; ++n) notes.push_back(MakeNote(text_of(6), text_of(3), text_of(12)));
    for (const bool case_sensitive : {false, true}) {
      const std::string term = text_of(3);
      const SearchOptions options{.case_sensitive = case_sensitive, .mode = 3};
      NotesTable table = Utf8Table(notes);
      const SearchQuery query = PrepareQuery(term, options, Utf8CaseFolding());
      MarkMatchingNotes(table, query, options, kWords, Utf8CaseFolding());
      // Even with the case counting the text is brought to NFC, since composed and decomposed
      // spellings must still match.
      const auto fold = [&](std::string_view text) {
        return case_sensitive ? NfcUtf8(text) : FoldCaseUtf8(text);
      };
      const std::string folded_term = fold(term);
      for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
        // The fields are joined before folding, so a term with a space in it may match from the
        // end of one field into the next.
        const std::string text = fold(testing::JoinedRecordText(table, i, " "));
        // An empty term matches the notes that have some text. It needs its own branch because
        // find() reports an empty string as found even in an empty text.
        const bool expected =
            folded_term.empty() ? !text.empty() : text.find(folded_term) != std::string::npos;
        EXPECT_EQ(table.IsInView(i), expected)
            << "\"" << testing::JoinedRecordText(table, i, " ") << "\" / \"" << term << "\""
            << (case_sensitive ? " case" : "");
      }
    }
  }
}

// Mostly ASCII notes, as a Western database turned UTF-8 holds them, with characters that fold
// in place to characters of their own length (so the fold of a note lines up with its bytes,
// and whole words can be told in it directly) and first bytes that other forms of ASCII
// letters share: every mode, whole words and not, either letter case, against the rules.
TEST(UnicodeFolding, SearchesMostlyAsciiNotesByTheRules) {
  // No piece may change its length in bytes when folded, nor compose with a neighbour: "É" and "é"
  // take two bytes each, "И" and "и" likewise. The size check below stops the test if a new piece
  // breaks this.
  const std::vector<std::string> pieces = {
      "a",      "b",      "s",      "S",      "k",      "K",      "e",      "E",
      "n",      "t",      "T",      " ",      " ",      "  ",     "-",      "_",
      "1",      "\r\n",   "\u00E9", "\u00C9", "\u00FC", "\u00F1", "\u2014", "\u20AC",
      "\u2019", "\u00A0", "\u4F60", "\u0438", "\u0418", "\u00C5"};
  // Has to equal the number of ASCII pieces at the front of the list, the last of them being the
  // line break.
  const std::size_t ascii_pieces = 18;
  std::mt19937 random(7);
  const auto text_of = [&](std::size_t most, std::size_t from) {
    std::string text;
    const std::size_t length = random() % (most + 1);
    for (std::size_t k = 0; k < length; ++k) text += pieces[random() % from];
    return text;
  };
  // Looks at the character that ends at the position or the one that starts there. Bytes that
  // decode to no character count as outside a word.
  const auto is_word = [&](std::string_view text, std::size_t at, bool before) {
    const auto c = before ? DecodeUtf8Before(text, at) : DecodeUtf8At(text, at);
    if (!c) return false;
    return c->code_point < 0x80 ? kWords.Contains(static_cast<char>(c->code_point))
                                : IsUnicodeWordCharacter(c->code_point);
  };
  // Reckons a match by the plain rules, with either end of the text serving as a word's edge. The
  // term must not be empty, as the next find() starts term.size() further on and would otherwise
  // stay in place.
  const auto holds = [&](std::string_view text, std::string_view term, bool whole) {
    for (std::size_t at = text.find(term); at != std::string_view::npos;
         at = text.find(term, at + term.size())) {
      const std::size_t end = at + term.size();
      if (!whole || ((at == 0 || !is_word(text, at, true)) &&
                     (end == text.size() || !is_word(text, end, false)))) {
        return true;
      }
    }
    return false;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<NoteRecord> notes;
    for (int n = 0; n < 20; ++n) {
      notes.push_back(MakeNote(text_of(8, pieces.size()), text_of(4, pieces.size()),
                               text_of(40, pieces.size())));
    }
    NotesTable table = Utf8Table(notes);
    for (const int mode : {1, 2, 3}) {
      for (const bool whole : {false, true}) {
        for (const bool case_sensitive : {false, true}) {
          std::string term;
          // Draws again while the term is empty or only spaces.
          while (term.find_first_not_of(' ') == std::string::npos) {
            // One round in four lets the term use the non-ASCII pieces too; the others search
            // mixed notes for pure ASCII.
            term = text_of(4, round % 4 == 0 ? pieces.size() : ascii_pieces);
          }
          const SearchOptions options{.case_sensitive = case_sensitive,
                                      .whole_words = whole,
                                      .allow_and_or = false,
                                      .mode = mode};
          const SearchQuery query = PrepareQuery(term, options, Utf8CaseFolding());
          MarkMatchingNotes(table, query, options, kWords, Utf8CaseFolding());
          for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
            const std::string joined = testing::JoinedRecordText(table, i, " ");
            const std::string text = case_sensitive ? joined : FoldCaseUtf8(joined);
            ASSERT_EQ(text.size(), joined.size());
            // Mode 1 starts from false and one term held makes it true. The other modes start from
            // true and one term missing makes it false.
            bool expected = mode != 1;
            for (const std::string& t : query.terms) {
              if (holds(text, t, whole) == (mode == 1)) expected = mode == 1;
            }
            // ASSERT ends the test at the first difference, and PrintToString keeps line breaks
            // and odd bytes readable in the message.
            ASSERT_EQ(table.IsInView(i), expected)
                << ::testing::PrintToString(joined) << " term " << ::testing::PrintToString(term)
                << " mode " << mode << (whole ? " whole" : "") << (case_sensitive ? " case" : "");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellumkit
