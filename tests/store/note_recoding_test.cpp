/*
 * Checks how the code page of a notes table is guessed, kept through files, obeyed when a field is
 * cut, and changed. Tables come from raw bytes that carry no encoding of their own, so each one
 * also holds a code page, which SetTextCodePage names without touching the bytes. RecodeNotes is
 * what rewrites the bytes, and it either converts the whole table or leaves it alone. In tables
 * built with TableOf, index 0 is a placeholder and the given notes start at 1.
 */
#include "store/note_recoding.h"

#include <gtest/gtest.h>

#include "store/database_file.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::RecordBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

constexpr CodePage k1252 = CodePage::Windows1252;
constexpr CodePage kUtf8 = CodePage::Utf8;

// A file without a header tells its code page only by its bytes.
TEST(NoteRecoding, GuessesTheCodePageOfTheNotes) {
  // Bytes that are valid UTF-8 and go beyond ASCII decide for UTF-8; one field that breaks its
  // rules turns the whole table to Windows-1252. "caf\xE9" breaks them because E9 needs two more
  // bytes after it, "\xC4pfel" because C4 is followed by an ASCII letter. Pure ASCII reads the
  // same either way and counts as Windows-1252.
  const struct {
    const char* label;
    NotesTable table;
    CodePage guess;
  } cases[] = {
      {"ASCII only", TableOf({MakeNote("one", "Work", "plain text")}), k1252},
      {"French in Windows-1252", TableOf({MakeNote("caf\xE9", "Men\xFC", "cr\xE8me")}), k1252},
      {"German in Windows-1252, the umlauts before ASCII",
       TableOf({MakeNote("\xC4pfel", "\xD6l", "Gr\xFC\xDF\x65")}), k1252},
      {"Cyrillic in UTF-8", TableOf({MakeNote("\u041F\u0440\u0438", "Work", "\u0436")}), kUtf8},
      {"UTF-8 in the text only", TableOf({MakeNote("one", "Work", "\U0001F44D\U0001F3FD")}), kUtf8},
      {"UTF-8 in one note, Windows-1252 in another",
       TableOf({MakeNote("\u00E9t\u00E9", "", ""), MakeNote("caf\xE9", "", "")}), k1252},
      // A name that fills its width may end in a letter cut short, as a tool that cut by
      // bytes leaves it; the bytes stay as they are.
      {"a name cut at its width inside its last letter",
       TableOf({MakeNote(std::string(49, 'n') + "\xC3", "\u00E9", "")}), kUtf8},
      {"a category cut short of its width inside a letter",
       TableOf({MakeNote("\u00E9", "Caf\xC3", "")}), k1252},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(GuessCodePage(c.table)), static_cast<int>(c.guess)) << c.label;
  }
}

TEST(NoteRecoding, EveryFormReadsBackInTheCodePageItsNotesAreIn) {
  const TempFolder folder;
  NotesTable unicode = TableOf({MakeNote("\u041F\u0440\u0438\u0432\u0435\u0442", "\u05E9\u05DC",
                                         "\u65E5\u672C\u8A9E \U0001F44D\U0001F3FD")});
  // Without this the table would keep Windows-1252, the code page it starts with, and the
  // comparison after the read would expect the wrong one.
  unicode.SetTextCodePage(kUtf8);
  const NotesTable western = TableOf({MakeNote("caf\xE9", "Men\xFC", "cr\xE8me")});
  for (const DatabaseForm form :
       {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    // The cast gives both pointers one type; a braced list of NotesTable* and const NotesTable*
    // would not compile here.
    for (const NotesTable* table : {static_cast<const NotesTable*>(&unicode), &western}) {
      const std::string path = folder.File("notes.txt");
      ASSERT_TRUE(WriteDatabase(path, *table, form, "k"));
      auto read = ReadDatabase(path, form, "k");
      ASSERT_TRUE(read);
      EXPECT_EQ(read.Value().notes.TextCodePage(), table->TextCodePage()) << static_cast<int>(form);
      for (const NoteField field : {NoteField::Name, NoteField::Category, NoteField::Text}) {
        // Note 1 is the last in the file, so the plain form adds no line end to its text and the
        // bytes can be compared as they are.
        EXPECT_EQ(read.Value().notes.Stored(1, field), table->Stored(1, field));
      }
    }
  }
}

// A plain load cuts a line longer than its field; a UTF-8 one between two characters.
TEST(NoteRecoding, APlainLoadCutsAUtf8LineBetweenCharacters) {
  const TempFolder folder;
  const std::string path = folder.File("text.txt");
  std::string name;
  for (int i = 0; i < 30; ++i) name += "\u0436";  // 60 bytes
  WriteFileBytes(path, name + "\r\nWork\r\n2012-01-10 10:29:00\r\n1\r\ntext");
  PlainLoadReport report;
  auto read = ReadPlainDatabase(path, &report);
  ASSERT_TRUE(read);
  EXPECT_EQ(report.cut_fields, 1u);
  EXPECT_EQ(read.Value().TextCodePage(), kUtf8);
  // Each letter takes two bytes, so the cut at 50 falls after the 25th letter and no byte beyond
  // the width is lost. The note is at index 0 because the file holds no placeholder before it.
  EXPECT_EQ(read.Value().Trimmed(0, NoteField::Name), name.substr(0, 50));

  std::string odd_name = "x" + name;  // 61 bytes: the cut at 50 falls inside a letter
  WriteFileBytes(path, odd_name + "\r\nWork\r\n\r\n1\r\ntext");
  read = ReadPlainDatabase(path, &report);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.Value().TextCodePage(), kUtf8);
  // After the one-byte "x" the letters start at odd offsets. The one at 49 would need bytes 49 and
  // 50, so it goes whole, leaving 1 + 24 * 2 = 49 bytes.
  EXPECT_EQ(read.Value().Trimmed(0, NoteField::Name), odd_name.substr(0, 49));
}

TEST(NoteRecoding, AUtf8TableCutsItsFieldsBetweenCharacters) {
  NotesTable table = NotesTable::Empty();
  // Must come before the fields are set, since a field is cut by the code page the table has at
  // that moment.
  table.SetTextCodePage(kUtf8);
  std::string name = "a";
  for (int i = 0; i < 30; ++i) name += "\u00E9";  // 61 bytes
  table.Assign(0, NoteField::Name, name);
  EXPECT_EQ(table.Trimmed(0, NoteField::Name), name.substr(0, 49));
  const std::size_t added = table.Append({name, "\U0001F44D", "", "", "1", ""});
  EXPECT_EQ(table.Stored(added, NoteField::Name), name.substr(0, 49));
  table.SetTextCodePage(k1252);
  table.Assign(0, NoteField::Name, name);
  // In Windows-1252 every byte is a character, so the same name now fills all 50 bytes, ending in
  // the first half of a UTF-8 letter.
  EXPECT_EQ(table.Trimmed(0, NoteField::Name), name.substr(0, 50));
}

TEST(NoteRecoding, TurningANoteTableUtf8WritesEveryFieldAnew) {
  NotesTable table = TableOf({MakeNote("caf\xE9", "Men\xFC", "cr\xE8me \x80 \x93ok\x94"),
                              MakeNote("plain", "Work", "text")});
  const std::uint64_t before = table.Revision();
  ASSERT_TRUE(RecodeNotes(table, kUtf8));
  EXPECT_EQ(table.TextCodePage(), kUtf8);
  EXPECT_NE(table.Revision(), before);
  EXPECT_EQ(table.Trimmed(1, NoteField::Name), "caf\u00E9");
  EXPECT_EQ(table.Trimmed(1, NoteField::Category), "Men\u00FC");
  EXPECT_EQ(table.Trimmed(1, NoteField::Text), "cr\u00E8me \u20AC \u201Cok\u201D");
  EXPECT_EQ(table.Trimmed(2, NoteField::Text), "text");
  EXPECT_EQ(table.Trimmed(1, NoteField::Date), "2012-01-10 10:29:00");

  // And back, now that every character has its byte in Windows-1252.
  ASSERT_TRUE(RecodeNotes(table, k1252));
  EXPECT_EQ(table.Trimmed(1, NoteField::Text), "cr\xE8me \x80 \x93ok\x94");
}

TEST(NoteRecoding, NotesThatWouldNoLongerFitAreNamedAndNothingChanges) {
  const std::string accents(50, '\xE9');  // 50 bytes, 100 in UTF-8
  // Notes 2, 3, 5 and 6 outgrow a field. The text of note 3 fills its 5000 bytes exactly, and its
  // last letter grows from one byte to two, giving 5001. Note 4 has room for its longer category.
  NotesTable table = TableOf({MakeNote("one", "Work", "1"), MakeNote(accents, "Home", "2"),
                              MakeNote("long text", "Work", std::string(4999, 'x') + "\xE9"),
                              MakeNote("fine", "Caf\xE9", ""), MakeNote("more", accents, ""),
                              MakeNote("and more", accents, "")});
  const NotesTable before = table;
  std::string accents_utf8;
  for (int i = 0; i < 50; ++i) accents_utf8 += "\u00E9";
  auto recoded = RecodeNotes(table, kUtf8);
  ASSERT_FALSE(recoded);
  EXPECT_EQ(recoded.GetError().kind, ErrorKind::CodePageCannotHold);
  // The message spells out the first three notes and only counts the rest. It is UTF-8 itself, so
  // the name of note 2 appears converted although the table still holds the old bytes.
  EXPECT_EQ(recoded.GetError().message,
            "4 notes do not fit as UTF-8, where a letter beyond ASCII takes two bytes or more: \"" +
                accents_utf8 +
                "\" (number 2: its name would take 100 bytes of 50), \"long text\" (number 3: "
                "its text would take 5001 bytes of 5000), \"more\" (number 5: its category "
                "would take 100 bytes of 50) and 1 more. Nothing was "
                "converted.");
  EXPECT_EQ(table.TextCodePage(), k1252);
  // UpperBound is the last index, not the count, so the loop includes it and covers the
  // placeholder too. Note 4, which would have fitted, must also be unchanged.
  for (std::size_t i = 0; i <= table.UpperBound(); ++i) {
    EXPECT_EQ(RecordBytes(table, i), RecordBytes(before, i));
  }

  // Windows-1252 has the second letter of this name but neither the first nor the last, so here a
  // missing character stops the conversion, not the width.
  NotesTable unicode = TableOf({MakeNote("\u0142\u00F3d\u017A", "Work", "")});
  unicode.SetTextCodePage(kUtf8);
  recoded = RecodeNotes(unicode, k1252);
  ASSERT_FALSE(recoded);
  EXPECT_NE(recoded.GetError().message.find(
                "One note does not fit as Windows-1252: \"\u0142\u00F3d\u017A\" (number 1: its "
                "name holds a character that Windows-1252 cannot hold)"),
            std::string::npos);
  EXPECT_EQ(unicode.TextCodePage(), kUtf8);
}

}  // namespace
}  // namespace vellumkit
