/*
 * Runs the search over small tables of notes and checks which notes it leaves in view.
 * PrepareQuery settles the mode and splits the term, MarkMatchingNotes then sets the view marks,
 * and the tests read these back as a list of note numbers. Notes count from 1, and a note's own
 * number is part of what is searched. Chosen cases fix the rules by hand; a randomised test then
 * compares the engine with a separate oracle, and the last test edits a table between searches.
 */
#include "search/search_engine.h"

#include <gtest/gtest.h>

#include <random>

#include "base/windows1252.h"
#include "support/notes.h"
#include "support/search_oracle.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

const WordCharacters kWords(kDefaultWordCharacters);

// The table is taken by value because a search writes its result into the view marks: the caller's
// table keeps its own, and one search cannot affect the next.
std::vector<std::size_t> Matches(NotesTable table, std::string_view term, SearchOptions options,
                                 std::string_view word_characters = kDefaultWordCharacters) {
  const SearchQuery query = PrepareQuery(term, options);
  MarkMatchingNotes(table, query, options, WordCharacters(word_characters));
  std::vector<std::size_t> found;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    if (table.IsInView(i)) found.push_back(i);
  }
  return found;
}

// INSTRW gives the place of the first occurrence counted from 1, and 0 for none. With whole words
// on, "concat cat" passes over the "cat" at 4, which follows a letter, and gives 8. An empty term
// is found at 1 in "x" and "abc", but not in an empty text.
TEST(SearchEngine, InstrwFindsWholeWordsOnly) {
  const struct {
    std::string_view text, term;
    bool whole;
    std::size_t at;
  } cases[] = {
      {"a cat.", "cat", true, 3},
      {"the cat", "cat", true, 5},
      {"cats", "cat", true, 0},
      {"concat", "cat", true, 0},
      {"concat cat", "cat", true, 8},
      {"cats", "cat", false, 1},
      {"", "", false, 0},
      {"x", "", false, 1},
      {"abc", "", true, 1},
      {"", "cat", false, 0},
  };
  const auto instrw = [](std::string_view text, std::string_view term, bool whole,
                         const WordCharacters& words) {
    return INSTRW(SearchText(text), *ExactCase().Prepare(term), whole, words);
  };
  for (const auto& c : cases) {
    EXPECT_EQ(instrw(c.text, c.term, c.whole, kWords), c.at) << c.text << " / " << c.term;
  }
  // With no word characters nothing joins "cat" to the letter before it, so the occurrence at 4
  // counts as a whole word.
  EXPECT_EQ(instrw("concat", "cat", true, WordCharacters("")), 4u);
  // After an occurrence that fails the test, the search goes on from its end: the one that
  // overlaps it is not looked at.
  EXPECT_EQ(instrw("ba-a-a", "a-a", true, kWords), 0u);
  EXPECT_EQ(instrw("b a-a-a", "a-a", true, kWords), 3u);
}

// Mode 1 asks for any of the terms, 2 for all of them and 3 for the term as one phrase. An "or"
// outweighs an "and" beside it, a connective with no term before it is ordinary text, and blanks
// alone still give one empty term, so the list is not empty.
TEST(SearchEngine, ConnectivesSwitchTheMode) {
  const struct {
    std::string_view term;
    SearchOptions options;
    int mode;
    std::vector<std::string> terms;
  } cases[] = {
      {"red and blue", {}, 2, {"red", "blue"}},
      {"Red AND Blue", {}, 2, {"red", "blue"}},
      {"red or blue", {}, 1, {"red", "blue"}},
      {"a and b or c", {}, 1, {"a", "b", "c"}},
      {"and red", {}, 3, {"and red"}},
      {"red and blue", {.allow_and_or = false}, 3, {"red and blue"}},
      {"  red   blue ", {.mode = 2}, 2, {"red", "blue"}},
      {"   ", {.mode = 1}, 1, {""}},
      {"Mixed Case", {.case_sensitive = true}, 3, {"Mixed Case"}},
  };
  for (const auto& c : cases) {
    const SearchQuery query = PrepareQuery(c.term, c.options);
    EXPECT_EQ(query.mode, c.mode) << c.term;
    EXPECT_EQ(query.terms, c.terms) << c.term;
  }
}

TEST(SearchEngine, MatchesByModeCaseAndWords) {
  const NotesTable garden = TableOf({MakeNote("garden", "", ""), MakeNote("GARDEN", "", ""),
                                     MakeNote("Gardening", "", ""), MakeNote("yard", "", "")});
  EXPECT_EQ(Matches(garden, "Garden", {}), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(Matches(garden, "Garden", {.case_sensitive = true}), (std::vector<std::size_t>{3}));
  EXPECT_EQ(Matches(garden, "Garden", {.whole_words = true}), (std::vector<std::size_t>{1, 2}));

  const NotesTable cats = TableOf({MakeNote("n", "", "a cat."), MakeNote("n", "", "my cat"),
                                   MakeNote("n", "", "cats"), MakeNote("n", "", "concat")});
  EXPECT_EQ(Matches(cats, "cat", {.whole_words = true}), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(Matches(cats, "cat", {.whole_words = true}, ""),
            (std::vector<std::size_t>{1, 2, 3, 4}));

  const NotesTable colours =
      TableOf({MakeNote("n", "", "red and blue"), MakeNote("n", "", "blue, then red"),
               MakeNote("n", "", "red"), MakeNote("n", "", "green")});
  EXPECT_EQ(Matches(colours, "red and blue", {}), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(Matches(colours, "red or blue", {}), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(Matches(colours, "red and blue", {.allow_and_or = false}),
            (std::vector<std::size_t>{1}));
  // Mode 0 is none of the three modes, and no note is marked for it.
  EXPECT_EQ(Matches(colours, "red", {.mode = 0}), (std::vector<std::size_t>{}));
}

TEST(SearchEngine, PositionNumbersAreSearchedToo) {
  // The notes differ in nothing but their numbers, so a match must come from the number joined to
  // the end of the note's text.
  NotesTable table = NotesTable::Empty();
  for (int i = 1; i <= 130; ++i) table.Append(MakeNote("note", "", "", ""));
  const auto plain = Matches(table, "12", {});
  EXPECT_EQ(plain.size(), 12u);  // 12, 112 and 120 to 129
  EXPECT_EQ(Matches(table, "12", {.whole_words = true}), (std::vector<std::size_t>{12}));
}

// An empty term, or blanks only where terms are split, ends and shows every note: a term
// with no characters has no word edges to test.
TEST(SearchEngine, EmptyTermEndsAndMatchesEveryNote) {
  const NotesTable table = TableOf({MakeNote("word", "", ""), MakeNote("", "", "")});
  for (int mode : {1, 2, 3}) {
    EXPECT_EQ(Matches(table, "", {.whole_words = true, .mode = mode}).size(), 2u) << mode;
    // Mode 3 does not split the term: three blanks in a row are looked for as they stand, and no
    // note here holds them. Modes 1 and 2 reduce them to one empty term.
    EXPECT_EQ(Matches(table, "   ", {.whole_words = true, .mode = mode}).size(),
              mode == 3 ? 0u : 2u)
        << mode;
  }
}

// The engine, which reads each note where it lies and folds its bytes as it compares them,
// marks exactly the notes that the rules mark, searching a joined and folded copy of each
// note's text: with and without case, whole words, each mode, and terms that cross from one
// field into the next through the blank between them, or into the note's number.
TEST(SearchEngine, AgreesWithTheRulesNoteByNote) {
  std::mt19937 random(11);
  // Few characters make chance matches frequent. The bytes above 0x7F are three pairs of capital
  // and small letters in Windows-1252, 0x20, 0x10 and 0x60 apart, so folding by one fixed distance
  // would fail; the "1" can match note numbers.
  const std::string alphabet = "ab A_-\r\n1\xC9\xE9\x8A\x9A\x9F\xFF";
  const auto text = [&](std::size_t max) {
    std::string t(random() % (max + 1), ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  const WordCharacters accented(std::string(kDefaultWordCharacters) + "\xE9\xFF");
  for (int round = 0; round < 400; ++round) {
    NotesTable table = NotesTable::Empty();
    for (int k = 0; k < 12; ++k) table.Append(MakeNote(text(6), text(4), text(40), text(3)));
    for (int mode : {1, 2, 3}) {
      for (bool whole : {false, true}) {
        for (bool exact : {false, true}) {
          const SearchOptions options{
              .case_sensitive = exact, .whole_words = whole, .allow_and_or = false, .mode = mode};
          const WordCharacters& words = round % 2 == 0 ? kWords : accented;
          const SearchQuery query = PrepareQuery(text(4), options);
          // Each combination marks a fresh copy, while the oracle reads the unmarked table with
          // the same query.
          NotesTable marked = table;
          MarkMatchingNotes(marked, query, options, words);
          for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
            ASSERT_EQ(marked.IsInView(i), testing::OracleMatches(table, i, query, options, words))
                << "note " << i << " "
                << ::testing::PrintToString(testing::JoinedRecordText(table, i, " ")) << " term "
                << ::testing::PrintToString(query.terms.front()) << " mode " << mode
                << (whole ? " whole" : "") << (exact ? " exact" : "");
          }
        }
      }
    }
  }
}

// The engine sees every change of the notes: nothing of an earlier search is kept.
TEST(SearchEngine, SearchesSeeEveryChange) {
  NotesTable table = TableOf({MakeNote("Alpha", "Work", std::string(300, 'a') + " plum"),
                              MakeNote("Beta", "Home", "plum"), MakeNote("Gamma", "", "c")});
  EXPECT_EQ(Matches(table, "plum", {}), (std::vector<std::size_t>{1, 2}));
  table.Assign(1, NoteField::Text, "short");
  table.Assign(3, NoteField::Name, "PLUMS");
  EXPECT_EQ(Matches(table, "plum", {}), (std::vector<std::size_t>{2, 3}));
  // Removing note 2 moves "PLUMS" from number 3 to 2: the 2 found next is that note, not the
  // removed one.
  table.Remove({2});
  EXPECT_EQ(Matches(table, "plum", {}), (std::vector<std::size_t>{2}));
  EXPECT_EQ(Matches(table, "plum", {.case_sensitive = true}), (std::vector<std::size_t>{}));
}

}  // namespace
}  // namespace vellumkit
