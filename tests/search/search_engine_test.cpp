#include "search/search_engine.h"

#include <gtest/gtest.h>

#include <random>

#include "base/windows1252.h"
#include "search/search_texts.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::TableOf;

const WordCharacters kWords(kDefaultWordCharacters);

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
  for (const auto& c : cases) {
    EXPECT_EQ(INSTRW(c.text, c.term, c.whole, kWords), c.at) << c.text << " / " << c.term;
  }
  EXPECT_EQ(INSTRW("concat", "cat", true, WordCharacters("")), 4u);
}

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
  EXPECT_EQ(Matches(colours, "red", {.mode = 0}), (std::vector<std::size_t>{}));
}

TEST(SearchEngine, PositionNumbersAreSearchedToo) {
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
    EXPECT_EQ(Matches(table, "   ", {.whole_words = true, .mode = mode}).size(),
              mode == 3 ? 0u : 2u)
        << mode;
  }
}

// The one-pass search over all texts finds exactly the notes that searching each note's own
// text with INSTRW finds.
TEST(SearchEngine, OnePassAgreesWithNoteByNote) {
  std::mt19937 random(11);
  const std::string alphabet = "ab A_-\r\n";
  const auto text = [&](std::size_t max) {
    std::string t(random() % (max + 1), ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    NotesTable table = NotesTable::Empty();
    for (int k = 0; k < 12; ++k) table.Append(MakeNote(text(6), text(4), text(12), ""));
    for (int mode : {1, 2, 3}) {
      for (bool whole : {false, true}) {
        const SearchOptions options{.whole_words = whole, .allow_and_or = false, .mode = mode};
        const SearchQuery query = PrepareQuery(text(3), options);
        NotesTable marked = table;
        MarkMatchingNotes(marked, query, options, kWords);
        for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
          std::string record = RecordText(table, i, " ");
          for (char& c : record) c = LowerCase1252(c);
          ASSERT_EQ(marked.IsInView(i), NoteMatches(record, query, whole, kWords))
              << "note " << i << " term \"" << query.terms.front() << "\" mode " << mode;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellumkit
