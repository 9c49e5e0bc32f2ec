/*
 * Checks how notes come in from JSON Lines and from folders of text files. A NoteImport is set up
 * over a table; Add converts a note to the code page and appends it, or records a problem under
 * its source, and Finish then checks the table against the form the database will have. Two
 * helpers drive this as a pipe and as a folder scan would. Round trips through the exporters
 * compare the result with the original, and tables of cases fix the wording of refusals and the
 * reading of dates.
 */
#include "store/note_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "store/note_export.h"
#include "store/plain_form.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using namespace std::string_literals;

using testing::MakeNote;
using testing::RecordBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

constexpr CodePage k1252 = CodePage::Windows1252;

// Both ends are included. The counter is an int because a char could not count past 0xFF to end
// the loop.
std::string Bytes(int from, int to) {
  std::string bytes;
  for (int b = from; b <= to; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Notes that are hard to carry out of the database and back.
NotesTable AwkwardNotes() {
  // Some entries sit exactly at a field's limit: 0x80 to 0xB1 and 0xB2 to 0xE3 are 50 bytes each,
  // as much as a name or category holds, and 4998 letters with CR LF make the 5000 of a text.
  // \"CON\" and \"con\" are device names on Windows and also differ only in case. The two \"Same\"
  // notes must both survive in one folder.
  return TableOf({
      MakeNote("a/b", "x/y", "slashes"),
      MakeNote("..", "..", "dots"),
      MakeNote(".hidden", ".config", "leading dots"),
      MakeNote("Same", "Twice", "first"),
      MakeNote("Same", "Twice", "second"),
      MakeNote("ctl\x01\x1B[31m\x7F", "c\tat", "bell\x07 and\x1B[2J escape"),
      MakeNote("Long", "Texts", std::string(4998, 'x') + "\r\n"),
      MakeNote("no category", "", "  indented\r\n\r\nlast line"),
      MakeNote(Bytes(0x80, 0xB1), Bytes(0xB2, 0xE3), Bytes(0xE4, 0xFF) + Bytes(0x80, 0xFF)),
      MakeNote("CON", "Devices", "reserved"),
      MakeNote("con", "Devices", "reserved twice"),
      MakeNote("", "Nameless", "an empty name"),
      MakeNote("Out of view", "Work", "-", "not a stamp", "-"),
  });
}

// Bytes only JSON Lines carry: what the plain form would trim and the fields a plain load
// leaves behind.
NotesTable ExactNotes() {
  // Kept apart from AwkwardNotes because a Markdown folder would not bring these back: it trims
  // blanks, and a text with a NUL byte is refused as binary.
  NotesTable table = AwkwardNotes();
  table.Append(MakeNote("  padded name", " spaced", "nul\0in text\r\n"s, "", ""));
  table.Append(MakeNote("text ends in blanks", "", "a  \r\n\r\n  "));
  return table;
}

// The notes of JSON Lines, handed over in small pieces as a pipe may give them.
struct JsonImport {
  // Must be declared before `import`, which is built on it; members are initialized in the order
  // of their declaration.
  NotesTable table = NotesTable::Empty();
  // The options are the code page, whether too long fields are cut, and the date stamp for notes
  // that bring none.
  NoteImport import{table, {k1252, false, "2020-01-01 00:00:00"}};
};

std::unique_ptr<JsonImport> ImportJson(const std::string& jsonl) {
  // On the heap so that the table keeps its address: `import` works on this very table, and moving
  // the struct would part the two.
  auto result = std::make_unique<JsonImport>();
  std::size_t at = 0;
  const Status read = ImportJsonLines(
      [&](char* into, std::size_t size) {
        // At most 7 bytes a call, so lines, escapes and UTF-8 characters get split between reads.
        // Once the input is used up, n is 0, which tells the reader that it has ended.
        const std::size_t n = std::min<std::size_t>({size, jsonl.size() - at, 7});
        std::copy_n(jsonl.data() + at, n, into);
        at += n;
        return static_cast<long>(n);
      },
      "in.jsonl", result->import);
  // Reading succeeds even when single lines are refused; those are found in Problems.
  EXPECT_TRUE(read);
  // Encrypted, because Finish with Plain would also refuse notes that only the plain form cannot
  // hold.
  result->import.Finish(DatabaseForm::Encrypted);
  return result;
}

TEST(NoteImport, JsonLinesBringBackEveryNoteByteForByte) {
  const NotesTable original = ExactNotes();
  std::string jsonl;
  FormatJsonLines(original, k1252, [&](std::string_view piece) { jsonl += piece; });
  const auto imported = ImportJson(jsonl);
  const NotesTable& back = imported->table;
  // Indexing an empty list is no danger here, since gtest evaluates the streamed message only when
  // the check fails.
  EXPECT_TRUE(imported->import.Problems().empty()) << imported->import.Problems()[0].reason;
  // An ASSERT, because the loop below reads both tables up to the same index.
  ASSERT_EQ(back.UpperBound(), original.UpperBound());
  for (std::size_t i = 1; i <= original.UpperBound(); ++i) {
    EXPECT_EQ(RecordBytes(back, i), RecordBytes(original, i)) << "note " << i;
  }
}

// The notes of a folder of text files, read as the tool reads them.
struct FolderImport {
  NotesTable table = NotesTable::Empty();
  std::vector<ImportReport> problems;
  TextFolderScan scan;
};

FolderImport ImportFolder(const std::string& folder, DatabaseForm form = DatabaseForm::Plain,
                          bool cut = false) {
  FolderImport result;
  // Fills result.table directly, so the notes are in `result` without a copy; the problems have to
  // be copied out at the end.
  NoteImport import(result.table, {k1252, cut, "2020-01-01 00:00:00"});
  auto scan = ReadTextFolder(
      folder, std::nullopt,
      [&](TextFile&& file) {
        auto note = NoteOfTextFile(file);
        // The returned value tells the scan whether to go on. A refused file is recorded and
        // answered with true, so one bad file does not end the import.
        if (note) return import.Add(file.path, note.Value());
        import.Refuse(file.path, note.GetError().message);
        return true;
      },
      [&](const std::string& path, const std::string& reason) { import.Refuse(path, reason); });
  EXPECT_TRUE(scan) << scan.GetError().message;
  if (scan) result.scan = scan.Value();
  import.Finish(form);
  // Taken after Finish, which can add problems of its own.
  result.problems = import.Problems();
  return result;
}

using NoteShown = std::tuple<std::string, std::string, std::string, std::string>;

// The notes as the program shows them, in the order of their names.
std::vector<NoteShown> Shown(const NotesTable& table) {
  std::vector<NoteShown> notes;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    // Trimmed fields and a trimmed text end are compared because the Markdown export drops those
    // blanks; stored bytes would differ without anything visible being lost.
    notes.emplace_back(table.Trimmed(i, NoteField::Name), table.Trimmed(i, NoteField::Category),
                       TrimTextEnd(table.Stored(i, NoteField::Text)),
                       table.Trimmed(i, NoteField::Date));
  }
  // The scan meets the files in the order of the folder, not of the original table, so both sides
  // are sorted before they are compared.
  std::sort(notes.begin(), notes.end());
  return notes;
}

// AwkwardNotes holds repeated names, slashes and dots, which cannot serve as file names as they
// are. They come back intact because the import takes them from the front matter.
TEST(NoteImport, MarkdownFolderBringsBackNamesCategoriesAndTexts) {
  TempFolder folder;
  const NotesTable original = AwkwardNotes();
  ASSERT_TRUE(ExportMarkdownFolder(original, folder.File("notes"), k1252));
  const FolderImport back = ImportFolder(folder.File("notes"));
  EXPECT_TRUE(back.problems.empty()) << back.problems[0].source << ": " << back.problems[0].reason;
  EXPECT_EQ(back.scan.left_out, 0u);
  EXPECT_EQ(Shown(back.table), Shown(original));
}

// A notebook of a desktop wiki: pages in nested folders, text in either code page, line ends
// of every kind, a page without an extension, attachments, and a binary file that poses as a
// page.
TEST(NoteImport, NotebookFolderBecomesNotesAndItsBinaryFileIsRefusedByName) {
  TempFolder folder;
  const std::string book = folder.File("Notebook");
  fs::create_directories(book + "/Projects/Alpha/Attachments");
  fs::create_directories(book + "/Home");
  fs::create_directories(book + "/.zim");
  WriteFileBytes(book + "/Start.txt", "Welcome\n\nto the notebook\n");
  WriteFileBytes(book + "/Projects/Alpha.txt", "Alpha overview\r\n");
  // Mixes a lone CR and an LF; both must end up as CR LF in the stored text.
  WriteFileBytes(book + "/Projects/Alpha/Tasks.md", "- one\r- two\n- three");
  WriteFileBytes(book + "/Projects/Alpha/Attachments/diagram.png", "\x89PNG\r\n\x1A\n");
  // The final \"e\" is written as \\x65 because a hex escape takes in each hexadecimal digit that
  // follows: \\xE9e would be read as one number.
  WriteFileBytes(book + "/Home/Recipes", "Cr\xE8me br\xFBl\xE9\x65 \x80 5");  // Windows-1252
  WriteFileBytes(book + "/Home/Reise.md", "Gr\xC3\xBC\xC3\x9F\x65");          // UTF-8
  // The literal is split so that the E of ELF does not join the \\x7F before it. The length of 8
  // is given because the two NULs at the end would otherwise cut the string short.
  WriteFileBytes(book + "/Home/dump", std::string("\x7F"
                                                  "ELF\x02\x01\0\0",
                                                  8));
  WriteFileBytes(book + "/.zim/index.md", "hidden cache");
  WriteFileBytes(book + "/notebook.zim", "[Notebook]\nname=Notebook\n");
  // Gives the page a fixed time of change, from which its date stamp is checked below.
  const struct utimbuf times { 1600000000, 1600000000 };
  ::utime((book + "/Start.txt").c_str(), &times);

  FolderImport imported = ImportFolder(book);
  ASSERT_EQ(imported.problems.size(), 1u);
  EXPECT_EQ(imported.problems[0].source, "Home/dump");
  EXPECT_EQ(imported.problems[0].reason, "it holds NUL bytes: it is a binary file, not text");
  EXPECT_EQ(imported.scan.left_out, 2u);  // the picture and the notebook's settings
  // The file under .zim is neither a note nor counted here: hidden folders are passed over without
  // a word.
  EXPECT_EQ(imported.scan.first_left_out, "Projects/Alpha/Attachments/diagram.png");

  const NotesTable& notes = imported.table;
  // The order is that of the scan: the pages inside Projects/Alpha come before Projects/Alpha.txt.
  ASSERT_EQ(notes.UpperBound(), 5u);
  const auto note = [&](std::size_t i) {
    return std::vector<std::string>{std::string(notes.Trimmed(i, NoteField::Name)),
                                    std::string(notes.Trimmed(i, NoteField::Category)),
                                    std::string(notes.Stored(i, NoteField::Text))};
  };
  using Fields = std::vector<std::string>;
  EXPECT_EQ(note(1), (Fields{"Recipes", "Home", "Cr\xE8me br\xFBl\xE9\x65 \x80 5"}));
  // The UTF-8 pairs C3 BC and C3 9F have become the single Windows-1252 bytes FC and DF, while the
  // bytes of Recipes, no valid UTF-8, were kept.
  EXPECT_EQ(note(2), (Fields{"Reise", "Home", "Gr\xFC\xDF\x65"}));
  // Only the topmost folder becomes the category: the page lies in Projects/Alpha, yet its
  // category is \"Projects\".
  EXPECT_EQ(note(3), (Fields{"Tasks", "Projects", "- one\r\n- two\r\n- three"}));
  EXPECT_EQ(note(4), (Fields{"Alpha", "Projects", "Alpha overview"}));
  EXPECT_EQ(note(5), (Fields{"Start", "", "Welcome\r\n\r\nto the notebook"}));
  std::tm local{};
  const std::time_t when = 1600000000;
  ::localtime_r(&when, &local);
  // The file carries no date of its own, so its time of change is used, in local time.
  EXPECT_EQ(notes.Trimmed(5, NoteField::Date), CDate(local));
  EXPECT_EQ(notes.Trimmed(5, NoteField::InView), "1");
  EXPECT_EQ(notes.Trimmed(5, NoteField::Node), "-");
}

TEST(NoteImport, NoteThatDoesNotFitIsNamedWithItsReason) {
  // Only characters without a place in the code page are listed: the \"ó\" between the two Polish
  // letters exists in Windows-1252 and goes unnamed. The euro sign fits as byte 80, and for that
  // reason the control U+0080 does not. Blanks at the end do not count toward a length, so 50
  // letters and 3 blanks pass. Several faults of one note are joined into a single reason, with
  // the text last.
  const struct {
    const char* label;
    OutsideNote note;
    std::string reason;  // empty when the note fits
  } cases[] = {
      {"fits", {"Caf\xC3\xA9 \xE2\x82\xAC", "Work", "text", {}, {}}, ""},
      {"a letter Windows-1252 lacks",
       {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "", "", {}, {}},
       "it holds \"\xC5\x81\" (U+0141), \"\xC5\xBA\" (U+017A), which a Windows-1252 database "
       "cannot hold"},
      {"an emoji in the text, a C1 control",
       {"n", "", "ok \xF0\x9F\x91\x8D \xC2\x80", {}, {}},
       "it holds \"\xF0\x9F\x91\x8D\" (U+1F44D), U+0080, which a Windows-1252 database cannot "
       "hold"},
      {"a name of 50 bytes", {std::string(50, 'n'), "", "", {}, {}}, ""},
      {"trailing blanks are the field's own", {std::string(50, 'n') + "   ", "", "", {}, {}}, ""},
      {"a name of 51 bytes",
       {std::string(51, 'n'), "", "", {}, {}},
       "its name is 51 bytes long; the field holds 50"},
      {"several fields too long",
       {"", std::string(60, 'c'), std::string(5001, 't'), std::string(21, '1'), "11"},
       "its category is 60 bytes long; the field holds 50; its date stamp is 21 bytes long; the "
       "field holds 20; its view mark is 2 bytes long; the field holds 1; its text is 5001 bytes "
       "long; the field holds 5000"},
  };
  for (const auto& c : cases) {
    NotesTable table = NotesTable::Empty();
    NoteImport import(table, {k1252, false, "2020-01-01 00:00:00"});
    // Add returns true for a refused note as well; whether it was taken shows in Problems and
    // Added.
    EXPECT_TRUE(import.Add("file.md", c.note));
    if (c.reason.empty()) {
      EXPECT_TRUE(import.Problems().empty()) << c.label << ": " << import.Problems()[0].reason;
      EXPECT_EQ(import.Added(), 1u);
    } else {
      ASSERT_EQ(import.Problems().size(), 1u) << c.label;
      EXPECT_EQ(import.Problems()[0].source, "file.md");
      EXPECT_EQ(import.Problems()[0].reason, c.reason) << c.label;
      // A refused note leaves the table untouched, with no partly filled record.
      EXPECT_EQ(table.UpperBound(), 0u) << c.label;
    }
  }
}

TEST(NoteImport, CutShortensTooLongFieldsAndSaysSo) {
  NotesTable table = NotesTable::Empty();
  NoteImport import(table, {k1252, true, "2020-01-01 00:00:00"});
  ASSERT_TRUE(import.Add("long.md", {std::string(70, 'n'), "", std::string(6000, 't'), {}, {}}));
  EXPECT_TRUE(import.Problems().empty());
  // One report for each shortened field: the name goes from 70 to 50 bytes, the text from 6000 to
  // 5000.
  ASSERT_EQ(import.Cuts().size(), 2u);
  EXPECT_EQ(import.Cuts()[0].reason,
            "its name is 70 bytes long; the field holds 50, so it was cut");
  EXPECT_EQ(table.Stored(1, NoteField::Name), std::string(50, 'n'));
  EXPECT_EQ(table.Stored(1, NoteField::Text).size(), 5000u);
  // The note came without a date, so it has the one from the options.
  EXPECT_EQ(table.Stored(1, NoteField::Date), "2020-01-01 00:00:00");
  // A character the code page cannot hold is never cut away or replaced.
  import.Add("greek.md", {"\xCE\xB1", "", "", {}, {}});
  EXPECT_EQ(import.Problems().size(), 1u);
}

TEST(NoteImport, NoteThePlainFormCannotHoldIsRefusedOnlyForAPlainDatabase) {
  for (const DatabaseForm form : {DatabaseForm::Plain, DatabaseForm::Strong}) {
    // \"++--;;\" on a line of its own separates notes in the plain form. This note was in the
    // table before the import, and Finish must find it too, because the whole table is going to be
    // saved.
    NotesTable table = TableOf({MakeNote("Old last", "", "ends in\r\n++--;;")});
    NoteImport import(table, {k1252, false, "2020-01-01 00:00:00"});
    import.Add("split.md", {"Split", "", "a\r\n++--;;\r\nb", {}, {}});
    import.Add("fine.md", {"Fine", "", "text", {}, {}});
    import.Add("broken name.md", {"line\r\nbreak", "", "", {}, {}});
    import.Finish(form);
    // A form that is not plain can hold all of these, the line break in a name included.
    if (form != DatabaseForm::Plain) {
      EXPECT_TRUE(import.Problems().empty());
      continue;
    }
    ASSERT_EQ(import.Problems().size(), 3u);
    // A note that was there already has no source file, so it is named by its number. The imported
    // ones keep the source given to Add, although they are judged only in Finish.
    EXPECT_EQ(import.Problems()[0].source, "note 1 of the database");
    EXPECT_EQ(import.Problems()[1].source, "split.md");
    EXPECT_EQ(import.Problems()[1].reason,
              "its text holds a line \"++--;;\", which a database in the plain form cannot hold "
              "(an encrypted one can)");
    EXPECT_EQ(import.Problems()[2].source, "broken name.md");
  }
}

TEST(NoteImport, JsonLineThatIsNoNoteIsRefusedWithItsLineNumber) {
  const auto imported = ImportJson(
      "\xEF\xBB\xBF{\"name\":\"first\"}\r\n"
      "\n"
      "   \n"
      "{\"name\":\"second\",\"in_view\":false,\"number\":7,\"extra\":[1,{\"x\":null}]}\n"
      "{\"name\":1}\n"
      "{\"name\":\"x\",\"in_view\":0}\n"
      "not json\n"
      "{\"name\":\"x\"} trailing\n"
      "{\"name\":\"" +
      std::string(kMaxJsonLineBytes, 'x') +
      "\"}\n"
      "{\"name\":\"last\",\"date\":\"\"}");
  const NotesTable& table = imported->table;
  // Only the lines for \"first\", \"second\" and \"last\" give notes.
  ASSERT_EQ(table.UpperBound(), 3u);
  EXPECT_EQ(table.Trimmed(1, NoteField::Name), "first");
  EXPECT_EQ(table.Trimmed(1, NoteField::Date), "2020-01-01 00:00:00");
  EXPECT_EQ(table.Trimmed(1, NoteField::InView), "1");
  // JSON false becomes the mark \"-\"; a missing in_view becomes \"1\", as the first note shows.
  EXPECT_EQ(table.Trimmed(2, NoteField::InView), "-");
  // A date that is given but empty stays empty; only a missing one is filled in from the options.
  EXPECT_EQ(table.Trimmed(3, NoteField::Date), "");
  std::vector<std::string> refused;
  for (const ImportReport& problem : imported->import.Problems()) {
    refused.push_back(problem.source + ": " + problem.reason);
  }
  // Bytes are counted from 1: {\"name\":\"x\"} takes up 12, a blank is the 13th, and so
  // \"trailing\" starts at byte 14.
  EXPECT_EQ(
      refused,
      (std::vector<std::string>{
          "in.jsonl:5: its name is not a string",
          "in.jsonl:6: its in_view is not a string, true or false",
          "in.jsonl:7: not JSON at byte 1: a line must hold one JSON object, starting with \"{\"",
          "in.jsonl:8: not JSON at byte 14: more follows the end of the object",
          "in.jsonl:9: the line is longer than 1 MB, far more than a note holds",
      }));
}

TEST(NoteImport, DatesOfNoteToolsBecomeDateStamps) {
  // Missing times are filled with zeros and fractions of a second are dropped. What is not a valid
  // date, such as month 13, hour 25 or a broken zone, comes back unchanged, so nothing the user
  // wrote is lost.
  const struct {
    const char* date;
    std::string stamp;
  } cases[] = {
      {"2012-01-10 10:29:00", "2012-01-10 10:29:00"},
      {"2023-05-01", "2023-05-01 00:00:00"},
      {"2023-05-01 10:29", "2023-05-01 10:29:00"},
      {"2023-05-01T10:29:07", "2023-05-01 10:29:07"},
      {"2023-05-01T10:29:07.123456", "2023-05-01 10:29:07"},
      {"yesterday", "yesterday"},
      {"2023-13-01", "2023-13-01"},
      {"2023-05-01T25:00", "2023-05-01T25:00"},
      {"2023-05-01T10:29:07+0x", "2023-05-01T10:29:07+0x"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateStampOf(c.date), c.stamp) << c.date;
  // With a zone, the moment it names, in local time.
  const std::time_t moment = 1682936947;  // 2023-05-01 10:29:07 UTC
  std::tm local{};
  ::localtime_r(&moment, &local);
  // All three name the same moment: 12:29:07 less 2 hours and 05:29:07 plus 5 hours are both
  // 10:29:07 UTC. Comparing with CDate of the local time keeps the test valid in other time zones.
  EXPECT_EQ(DateStampOf("2023-05-01T10:29:07Z"), CDate(local));
  EXPECT_EQ(DateStampOf("2023-05-01T12:29:07+02:00"), CDate(local));
  EXPECT_EQ(DateStampOf("2023-05-01T05:29:07-0500"), CDate(local));
}

}  // namespace
}  // namespace vellumkit
