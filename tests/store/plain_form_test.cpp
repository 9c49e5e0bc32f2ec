#include "store/plain_form.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "store/encrypted_form.h"
#include "store/strong_form.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using namespace std::string_literals;
using testing::MakeNote;
using testing::TableOf;

TEST(PlainForm, PlaceholderAloneIsFiveDashLines) {
  EXPECT_EQ(FormatPlainDatabase(NotesTable::Empty()), "-\r\n-\r\n-\r\n-\r\n-");
}

TEST(PlainForm, WritesRecordsBetweenSeparators) {
  const NotesTable table =
      TableOf({MakeNote("Alpha", "Work", "first line\r\nsecond line", "2012-01-10 10:29:00")});
  EXPECT_EQ(FormatPlainDatabase(table),
            "-\r\n-\r\n-\r\n-\r\n-\r\n"
            "++--;;\r\n"
            "Alpha\r\nWork\r\n2012-01-10 10:29:00\r\n1\r\nfirst line\r\nsecond line");
}

TEST(PlainForm, SaveLoadSaveWritesTheSameBytes) {
  const NotesTable table = TableOf({
      MakeNote("  Alpha", "Work ", "  indented\r\n\r\ntrailing  \r\n\r\n"),
      MakeNote("", "", ""),
      MakeNote("Beta", "Home", "x\r\n", "2013-02-03 09:05:07", "-"),
  });
  const std::string first = FormatPlainDatabase(table);
  const NotesTable loaded = ParsePlainDatabase(first);
  EXPECT_EQ(FormatPlainDatabase(loaded), first);
}

// What a save writes, a load takes without a cut, even where the line end after a text of
// nearly the full width has no room in the field; a longer line is a cut.
TEST(PlainForm, ItsOwnFilesLoadWithNothingCut) {
  const std::string full_name(NoteRecord::kNameWidth, 'n');
  for (std::size_t text_size : {4998, 4999, 5000}) {
    const NotesTable table = TableOf({MakeNote(full_name, "c", std::string(text_size, 'x')),
                                      MakeNote("last", "c", std::string(5000, 'y'))});
    PlainLoadReport report;
    const NotesTable loaded = ParsePlainDatabase(FormatPlainDatabase(table), {}, &report);
    EXPECT_EQ(report.cut_fields, 0u) << text_size;
    EXPECT_EQ(FormatPlainDatabase(loaded), FormatPlainDatabase(table)) << text_size;
  }
  PlainLoadReport report;
  ParsePlainDatabase("-\r\n-\r\n-\r\n-\r\n" + std::string(5001, 'x') + "\r\n", {}, &report);
  EXPECT_EQ(report.cut_fields, 1u);
}

TEST(PlainForm, LoadKeepsWhatTheFormHoldsAndDropsOnlyEdgeBlanks) {
  const NotesTable loaded = ParsePlainDatabase(FormatPlainDatabase(TableOf({
      MakeNote(" Alpha", "Work", "  lead\r\nend  \r\n \r\n"),
      MakeNote("Beta", "Home", "last  "),
  })));
  ASSERT_EQ(loaded.UpperBound(), 2u);
  EXPECT_EQ(RawField(loaded.Record(1).Name), "Alpha" + std::string(45, ' '));
  // Every record but the last keeps the line end its writer put after the text.
  EXPECT_EQ(RawField(loaded.Record(1).Text).substr(0, 14), "  lead\r\nend\r\n ");
  EXPECT_EQ(loaded.Trimmed(2, NoteField::Text), "last");
  EXPECT_EQ(RawField(loaded.Record(2).Node), std::string(15, '\0'));
  EXPECT_EQ(loaded.Trimmed(2, NoteField::Date), "2012-01-10 10:29:00");
}

TEST(PlainForm, EmptyFileIsABlankPlaceholder) {
  const NotesTable loaded = ParsePlainDatabase("");
  ASSERT_EQ(loaded.Count(), 1u);
  EXPECT_EQ(loaded.Trimmed(0, NoteField::Name), "");
  EXPECT_EQ(loaded.Trimmed(0, NoteField::Text), "");
}

TEST(PlainForm, DamagedChunksFillTheFieldsTheyHave) {
  struct Case {
    std::string chunk;
    std::string name, category, date, in_view, text;
  } cases[] = {
      {"Alpha", "Alpha", "", "", "", ""},
      {"Alpha\r\nWork", "Alpha", "Work", "", "", ""},
      {"A\r\nB\r\nC\r\n", "A", "B", "C", "", ""},
      {"A\r\nB\r\nC\r\nD", "A", "B", "C", "D", ""},
      {"A\r\nB\r\nC\r\nD\r\n", "A", "B", "C", "D", ""},
      {"A\r\nB\r\nC\r\nD\r\nbody\r\nmore", "A", "B", "C", "D", "body\r\nmore"},
      {"lone\rCR\r\nlone\nLF", "lone\rCR", "lone\nLF", "", "", ""},
      {"\r\n\r\n\r\n\r\n", "", "", "", "", ""},
      {std::string(60, 'n') + "\r\nc", std::string(50, 'n'), "c", "", "", ""},
  };
  for (const Case& c : cases) {
    const NotesTable loaded = ParsePlainDatabase("-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\n" + c.chunk);
    ASSERT_EQ(loaded.UpperBound(), 1u) << c.chunk;
    EXPECT_EQ(loaded.Trimmed(1, NoteField::Name), c.name) << c.chunk;
    EXPECT_EQ(loaded.Trimmed(1, NoteField::Category), c.category) << c.chunk;
    EXPECT_EQ(loaded.Trimmed(1, NoteField::Date), c.date) << c.chunk;
    EXPECT_EQ(loaded.Trimmed(1, NoteField::InView), c.in_view) << c.chunk;
    EXPECT_EQ(loaded.Trimmed(1, NoteField::Text), c.text) << c.chunk;
  }
}

// A file read in parts at once gives the very table that one part gives, wherever the cuts
// fall: at a separator, inside one, in a line end, in a chunk cut short, on an empty chunk.
TEST(PlainForm, PartsReadAtOnceGiveTheTableOfOnePart) {
  std::mt19937 random(29);
  const std::string_view pieces[] = {"++--;;\r\n", "++--;;\r", "++--;;", "+",
                                     "\r\n",       "\r",       "\n",     "ab",
                                     " ",          "-",        "1",      std::string_view("\0", 1)};
  std::size_t parted = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string content;
    const std::size_t size = random() % 400;
    while (content.size() < size) content += pieces[random() % std::size(pieces)];
    PlainLoadReport one_report, parts_report;
    const NotesTable one = ParsePlainDatabase(content, {}, &one_report);
    PlainLoad how;
    how.threads = 2 + random() % 8;
    how.smallest_part = 1 + random() % 40;
    std::size_t read = 0;
    std::mutex reads;
    how.read = [&](std::size_t from, std::size_t to) {
      ASSERT_LE(from, to);
      ASSERT_LE(to, content.size());
      const std::lock_guard<std::mutex> lock(reads);
      read += to - from;
    };
    const NotesTable parts = ParsePlainDatabase(content, how, &parts_report);
    ASSERT_EQ(parts.Count(), one.Count()) << "round " << round;
    for (std::size_t i = 0; i < one.Count(); ++i) {
      ASSERT_EQ(testing::RecordBytes(parts, i), testing::RecordBytes(one, i))
          << "round " << round << ", record " << i << ": " << ::testing::PrintToString(content);
    }
    EXPECT_EQ(parts_report.cut_fields, one_report.cut_fields) << "round " << round;
    // Every byte but the separators between parts is reported read, and only once.
    EXPECT_LE(read, content.size());
    EXPECT_GE(read + 8 * (how.threads - 1), content.size());
    parted += PlainLoadParts(content.size(), how) > 1;
  }
  EXPECT_GT(parted, 1500u);
}

// A load stops once it holds more records than it may, in one part as in several.
TEST(PlainForm, LoadStopsPastItsLimitOfRecords) {
  std::string content;
  for (int i = 0; i < 1000; ++i) content += "n\r\nc\r\nd\r\n1\r\ntext\r\n++--;;\r\n";
  for (std::size_t threads : {1, 4}) {
    PlainLoad how;
    how.threads = threads;
    how.smallest_part = 1000;
    how.max_records = 100;
    const NotesTable table = ParsePlainDatabase(content, how);
    EXPECT_GT(table.Count(), 100u) << threads;
    EXPECT_LT(table.Count(), 1001u) << threads;
  }
}

TEST(PlainForm, TextWithoutSeparatorIsOneRecord) {
  const NotesTable loaded = ParsePlainDatabase("just some text\r\nfrom elsewhere");
  EXPECT_EQ(loaded.UpperBound(), 0u);
  EXPECT_EQ(loaded.Trimmed(0, NoteField::Name), "just some text");
}

TEST(PlainForm, SeparatorMatchesExactly) {
  EXPECT_EQ(CountPlainRecords("a\r\n++--;;\r\nb"), 2u);
  EXPECT_EQ(CountPlainRecords("a\r\n++--;;\nb\r\n++--;\r\nc\r\n++--;;\r\n++--;;\r\n"), 3u);
}

TEST(PlainFormProblems, NamesTheNoteTheNextLoadWouldSplit) {
  struct Case {
    const char* label;
    NoteRecord note;
    bool last;
    bool problem;
  } cases[] = {
      {"separator line in text", MakeNote("n", "c", "a\r\n++--;;\r\nb"), true, true},
      {"separator at text start", MakeNote("n", "c", "++--;;\r\nb"), true, true},
      {"text ends in separator, more notes follow", MakeNote("n", "c", "a\r\n++--;;  \r\n"), false,
       true},
      {"text ends in separator, last note", MakeNote("n", "c", "a\r\n++--;;"), true, false},
      {"separator without line end", MakeNote("n", "c", "a ++--;; b"), false, false},
      {"line break in name", MakeNote("a\r\nb", "c", "t"), true, true},
      {"line break in category", MakeNote("n", "a\r\nb", "t"), true, true},
      {"line break in date", MakeNote("n", "c", "t", "2012\r\n01"), true, true},
      {"name ends in separator", MakeNote("x++--;;", "c", "t"), true, true},
      {"lone CR and LF in name", MakeNote("a\rb\n", "\nc\r", "t"), true, false},
  };
  for (const Case& c : cases) {
    NotesTable table = TableOf({MakeNote("first", "c", "t"), c.note});
    if (!c.last) table.Append(MakeNote("after", "c", "t"));
    const auto problem = FindPlainFormProblem(table);
    EXPECT_EQ(problem.has_value(), c.problem) << c.label;
    if (problem) {
      EXPECT_EQ(problem->index, 2u) << c.label;
    }
  }
}

// The file's first bytes are the first record's name: the marker of an encrypted form there
// would turn the file into a damaged encrypted one on the next load.
TEST(PlainFormProblems, FirstNameMayNotStartWithTheMarkOfAnEncryptedForm) {
  const std::string strong(kStrongMagic);
  const struct {
    std::string name;
    bool refused;
  } cases[] = {
      {"\x07", true},
      {"   \x07"
       "bell",
       true},
      {strong, true},
      {"  " + strong + " notes", true},
      {"\x07 bell", true},
      {"a\x07", false},
      // One byte away from the strong mark (the line end takes its last place), or with its
      // first byte changed: a load would take the file for a damaged strong one.
      {strong.substr(0, strong.size() - 1), true},
      {"x" + strong.substr(1), true},
      {"x" + strong, false},
      {strong.substr(1), false},
  };
  // Later notes start lines of their own, which no load takes for a mark.
  NotesTable table = TableOf({MakeNote("\x07 bell", "c", "t"), MakeNote(strong, "c", "t")});
  EXPECT_FALSE(FindPlainFormProblem(table));
  for (const auto& c : cases) {
    table.Assign(0, NoteField::Name, c.name);
    const auto problem = FindPlainFormProblem(table);
    ASSERT_EQ(problem.has_value(), c.refused) << ::testing::PrintToString(c.name);
    if (problem) {
      EXPECT_EQ(problem->index, 0u);
    }
  }
}

// Whatever the notes hold, a table that the check lets through comes back from a plain save
// and load with every field as the form keeps it, and one that it stops would not.
TEST(PlainFormProblems, CheckAgreesWithWhatALoadGivesBack) {
  std::mt19937 random(7);
  const std::string alphabet = "ab +-;\r\n\x07";
  const auto random_text = [&](std::size_t max) {
    std::string text(random() % (max + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  const auto lines = [](const NoteRecord& note) {
    std::string lines;
    for (std::string_view line : {RawField(note.Name), RawField(note.Category), RawField(note.Date),
                                  RawField(note.InView)}) {
      lines += std::string(TrimSpaces(line)) + "|";
    }
    return lines;
  };
  // The text a load should give back: without its trailing blanks, plus the writer's line
  // end on every note but the last.
  const auto expected = [&](const NoteRecord& note, bool last) {
    std::string text(RawField(note.Text));
    text.resize(text.find_last_not_of(" \r\n") + 1);
    return lines(note) + text + (last ? "" : "\r\n");
  };
  const auto actual = [&](const NoteRecord& note) {
    std::string text(RawField(note.Text));
    text.resize(text.find_last_not_of(' ') + 1);
    return lines(note) + text;
  };
  int refused = 0;
  int marked = 0;
  for (int round = 0; round < 4000; ++round) {
    NotesTable table;
    const int notes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k <= notes; ++k) {
      table.Append(MakeNote(random_text(10), random_text(10), random_text(24), random_text(8),
                            random_text(1)));
    }
    const std::string content = FormatPlainDatabase(table);
    // A load takes a file that starts with the marker for an encrypted one.
    const NotesTable loaded = ParsePlainDatabase(content);
    bool same = !content.starts_with(kEncryptedMarker) && loaded.Count() == table.Count();
    for (std::size_t i = 0; same && i < table.Count(); ++i) {
      same = expected(table.Record(i), i == table.UpperBound()) == actual(loaded.Record(i));
    }
    const bool refuses = FindPlainFormProblem(table).has_value();
    refused += refuses;
    ASSERT_EQ(refuses, !same) << "round " << round << ": " << ::testing::PrintToString(content);
    marked += content.starts_with(kEncryptedMarker);
  }
  EXPECT_GT(refused, 100);  // the alphabet makes the awkward cases common
  EXPECT_GT(marked, 20);    // and the marker at the start
}

}  // namespace
}  // namespace vellumkit
