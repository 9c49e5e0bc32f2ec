/*
 * Checks `export` and `import` against each other and against bad input. The fixture writes a
 * plain database of three awkward notes; tests send it out as JSON Lines, CSV or a Markdown
 * folder, bring the first and last of these back, and compare bytes or listed notes. The other
 * tests make an import fail, through notes that do not fit, bad arguments or a database saved by
 * someone else meanwhile, and check that the database file keeps the bytes it should.
 */
#include "cli/note_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "store/database_file.h"
#include "store/plain_form.h"
#include "support/cli_run.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::CliRun;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::RunCliWith;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

class NoteTransferTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
    // out_is_terminal is read at each call, so a test can switch it between two runs.
    return RunCliWith(args, input, out_is_terminal);
  }

  std::string PasswordFile(const std::string& password) {
    // The path is the same for each call, so a later password replaces the earlier one.
    const std::string path = folder.File("password");
    WriteFileBytes(path, password + "\n");
    return path;
  }

  // The lines of `list` without their numbers and view marks, in order: the notes whatever
  // their order.
  std::vector<std::string> Listed(const std::string& db) {
    std::istringstream listed(Cli({"list", db}).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(listed, line);) {
      // Keeps the part from the first tab up to, but without, the last one: "1\tA\tB\tx" gives
      // "\tA\tB". A line without a tab would make substr throw.
      lines.push_back(line.substr(line.find('\t'), line.rfind('\t') - line.find('\t')));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  TempFolder folder;
  bool out_is_terminal = false;
  const std::string plain = folder.File("plain.txt");
  // Two notes share name and category, so a folder export has to tell their files apart. The slash
  // in the second name cannot stand in a file name, and the five bytes that open its text have no
  // character in Windows-1252.
  const NotesTable table = TableOf({
      MakeNote("Alpha", "Work", "first\r\nsecond"),
      MakeNote("Caf\xE9 / \x80", "", "\x81\x8D\x8F\x90\x9D undefined bytes", "2013-02-03 09:05:07"),
      MakeNote("Alpha", "Work", "a second Alpha", "2014-03-04 05:06:07", "-"),
  });

  void SetUp() override { ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, "")); }
};

TEST_F(NoteTransferTest, JsonLinesOutAndInGiveTheSameDatabase) {
  const CliRun exported = Cli({"export", plain, "--format", "jsonl"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // One line for each note, although the first text has a line break of its own: JSON writes it as
  // an escape inside the string.
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 3);
  ASSERT_EQ(Cli({"export", plain, "--format=jsonl", folder.File("notes.jsonl")}).status, 0);
  EXPECT_EQ(ReadFileBytes(folder.File("notes.jsonl")), exported.out);

  const std::string from_file = folder.File("from-file.txt");
  const CliRun imported = Cli({"import", folder.File("notes.jsonl"), from_file});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // Comparing bytes also covers the dates, the order of the notes and the undefined bytes, which a
  // comparison of listed names would miss.
  EXPECT_EQ(ReadFileBytes(from_file), ReadFileBytes(plain));
  const std::string from_input = folder.File("from-input.txt");
  ASSERT_EQ(Cli({"import", "-", from_input}, exported.out).status, 0);
  EXPECT_EQ(ReadFileBytes(from_input), ReadFileBytes(plain));
}

TEST_F(NoteTransferTest, MarkdownFolderOutAndInGiveTheSameNotes) {
  const std::string out = folder.File("vault");
  ASSERT_EQ(Cli({"export", plain, "--format", "markdown", out}).status, 0);
  // The second Alpha of the category gets a number instead of overwriting the file of the first.
  EXPECT_TRUE(fs::exists(out + "/Work/Alpha (2).md"));
  const std::string back = folder.File("back.txt");
  const CliRun imported = Cli({"import", out, back});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // Compared as sorted lines, since reading a folder need not give the notes back in database
  // order.
  EXPECT_EQ(Listed(back), Listed(plain));
}

TEST_F(NoteTransferTest, ImportAppendsInTheFormAndUnderThePasswordTheDatabaseHas) {
  const std::string jsonl = folder.File("notes.jsonl");
  ASSERT_EQ(Cli({"export", plain, "--format", "jsonl", jsonl}).status, 0);
  for (const DatabaseForm form : {DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    const std::string db = folder.File("secret.txt");
    // The password has é as the Windows-1252 byte E9 while the password file has it as UTF-8, C3
    // A9, so the import must convert it to open the database.
    ASSERT_TRUE(WriteDatabase(db, TableOf({MakeNote("Kept", "", "old")}), form, "s\xE9same"));
    const std::string password = PasswordFile("s\xC3\xA9same");
    const CliRun run = Cli({"import", jsonl, db, "--password-file", password});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ProbeDatabaseFile(db).Value().form, form);
    auto loaded = ReadDatabase(db, form, "s\xE9same");
    ASSERT_TRUE(loaded);
    // The one old note and the three imported ones.
    ASSERT_EQ(loaded.Value().notes.UpperBound(), 4u);
    // The old note stays first, so note n of the export becomes n + 1: note 3 below is note 2 of
    // the table.
    EXPECT_EQ(loaded.Value().notes.Trimmed(1, NoteField::Name), "Kept");
    // What the plain form left after each text but the last comes along unchanged.
    EXPECT_EQ(loaded.Value().notes.Stored(3, NoteField::Text),
              std::string(table.Stored(2, NoteField::Text)) + "\r\n");
  }
}

// Nothing is written unless every note fits; each one that does not is named with its file.
TEST_F(NoteTransferTest, ImportOfNotesThatDoNotFitWritesNothing) {
  const std::string in = folder.File("notebook");
  fs::create_directories(in + "/Travel");
  WriteFileBytes(in + "/Travel/" + std::string(60, 'n') + ".md", "a long name");
  // The file is named Łódź. Its d is written \x64 because a plain d would be read as a further hex
  // digit of \xB3. Windows-1252 has ó and d, so the message names just the other two letters.
  WriteFileBytes(in + "/Travel/\xC5\x81\xC3\xB3\x64\xC5\xBA.txt", "Polish");
  // One byte more than the text field holds, under a name whose escape character must not reach
  // the terminal raw.
  WriteFileBytes(in + "/Travel/esc\x1B[2J.md", std::string(5001, 't'));
  WriteFileBytes(in + "/Travel/fine.md", "fine");
  WriteFileBytes(in + "/Travel/photo.jpg", "picture");
  const std::string before = ReadFileBytes(plain);
  const std::string fresh = folder.File("fresh.txt");
  // The same messages are expected for a database that exists and for one the import would have to
  // create.
  for (const std::string& db : {plain, fresh}) {
    const CliRun run = Cli({"import", in, db});
    EXPECT_EQ(run.status, kCliFailed);
    EXPECT_EQ(run.out, "");
    // The picture is left out with a notice and does not count among the 3 notes that do not fit.
    // The notes are named in byte order of their file names: e, n, then C5.
    EXPECT_EQ(run.err,
              "vellumkit-cli: left out " + in +
                  "/Travel/photo.jpg, which is not named .txt or .md\n"
                  "vellumkit-cli: " +
                  in +
                  "/Travel/esc\\e[2J.md: its text is 5001 bytes long; "
                  "the field holds 5000\n"
                  "vellumkit-cli: " +
                  in + "/Travel/" + std::string(60, 'n') +
                  ".md: its name is 60 bytes long; the field holds 50\n"
                  "vellumkit-cli: " +
                  in +
                  "/Travel/\xC5\x81\xC3\xB3\x64\xC5\xBA.txt: it holds "
                  "\"\xC5\x81\" (U+0141), \"\xC5\xBA\" (U+017A), which a Windows-1252 database "
                  "cannot hold\n"
                  "vellumkit-cli: nothing was imported: 3 notes do not fit, as said above "
                  "(vellumkit-cli convert --code-page utf-8 first makes DB hold every "
                  "character)\n");
  }
  EXPECT_EQ(ReadFileBytes(plain), before);
  EXPECT_FALSE(fs::exists(fresh));

  // Cutting makes the long ones fit; a character the database cannot hold is never cut away.
  CliRun run = Cli({"import", in, fresh, "--cut"});
  EXPECT_EQ(run.status, kCliFailed);
  EXPECT_NE(run.err.find("its name is 60 bytes long; the field holds 50, so it was cut"),
            std::string::npos);
  // The name of 60 bytes and the text of 5001 now pass, which leaves the Polish name alone to stop
  // the import.
  EXPECT_NE(run.err.find("1 note does not fit"), std::string::npos) << run.err;
  fs::remove(in + "/Travel/\xC5\x81\xC3\xB3\x64\xC5\xBA.txt");
  run = Cli({"import", in, fresh, "--cut"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The long name, the long text and fine.md; the picture is still left out.
  EXPECT_EQ(Listed(fresh).size(), 3u);
}

TEST_F(NoteTransferTest, ArgumentsThatCannotWorkAreRefusedBeforeAnythingIsWritten) {
  const std::string read_only = folder.File("read-only.txt");
  WriteFileBytes(read_only, ReadFileBytes(plain));
  ::chmod(read_only.c_str(), 0444);
  const std::string jsonl = folder.File("in.jsonl");
  // A valid note, so that the rows importing it fail because of their other arguments.
  WriteFileBytes(jsonl, "{\"name\":\"x\"}\n");
  const std::string no_database = folder.File("readme.md");
  // The long line exceeds the 50 bytes of a name; the import must refuse the file and leave it as
  // it is.
  const std::string readme = "# A readme\n\n" + std::string(80, 'a') + " longer than a name\n";
  WriteFileBytes(no_database, readme);
  // kCliBadArguments stands for a command line that is wrong in itself, kCliFailed for one that
  // fails on what is found on disk.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"export", plain}, kCliBadArguments, "export needs --format jsonl, csv or markdown"},
      {{"export", plain, "--format", "zip"}, kCliBadArguments, "export needs --format"},
      {{"export", plain, "--format", "markdown"}, kCliBadArguments, "needs the folder OUT"},
      {{"export", plain, "--format", "markdown", "-"}, kCliBadArguments, "needs the folder OUT"},
      {{"export", plain, "--format", "jsonl", plain},
       kCliBadArguments,
       "OUT is the database itself"},
      {{"export", plain, "--format", "markdown", folder.Path()},
       kCliFailed,
       "is a folder that is not empty"},
      {{"export", plain, "--format", "jsonl", "/dev/null"}, kCliFailed, "is a device"},
      {{"export", plain, "a", "b", "--format", "csv"},
       kCliBadArguments,
       "usage: vellumkit-cli export"},
      {{"import", jsonl}, kCliBadArguments, "usage: vellumkit-cli import"},
      {{"import", jsonl, plain, "--format", "csv"},
       kCliBadArguments,
       "--format jsonl or --format folder"},
      {{"import", "-", plain, "--format", "folder"},
       kCliBadArguments,
       "cannot come from standard input"},
      {{"import", "-", plain, "--password-file", "-"},
       kCliBadArguments,
       "both the notes and the password"},
      {{"import", plain, plain}, kCliBadArguments, "IN is the database itself"},
      {{"import", jsonl, read_only}, kCliFailed, "is read-only"},
      {{"import", jsonl, no_database}, kCliFailed, "is not laid out as a Vellumkit database"},
      {{"import", jsonl, folder.File("missing/db.txt")}, kCliFailed, "No such file or directory"},
      {{"import", folder.File("missing.jsonl"), plain}, kCliFailed, "does not exist"},
      {{"import", jsonl, plain, "--format", "folder"}, kCliFailed, "is no folder"},
  };
  const std::string before = ReadFileBytes(plain);
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Exactly one line for each refusal: an error must not set off a second message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadFileBytes(plain), before);
  EXPECT_EQ(ReadFileBytes(read_only), before);
  EXPECT_EQ(ReadFileBytes(no_database), readme);
}

TEST_F(NoteTransferTest, CsvOnATerminalShowsItsControlCharactersEscaped) {
  const std::string db = folder.File("escapes.txt");
  ASSERT_TRUE(WriteDatabase(db, TableOf({MakeNote("\x1B]0;owned\x07", "", "a\r\nb\x9D")}),
                            DatabaseForm::Plain, ""));
  // On a terminal the control characters become visible escapes, but the line break inside the
  // quoted text stays a real one.
  const std::string record =
      "1,\"\\e]0;owned\\x07\",\"\",\"2012-01-10 10:29:00\",\"1\",\"a\r\nb\\x9D\"\r\n";
  out_is_terminal = true;
  EXPECT_TRUE(Cli({"export", db, "--format", "csv"}).out.ends_with(record));
  // JSON already escapes these characters itself, so the terminal adds no second layer of escapes.
  EXPECT_EQ(Cli({"export", db, "--format", "jsonl"}).out,
            "{\"number\":1,\"name\":\"\\u001b]0;owned\\u0007\",\"category\":\"\",\"date\":"
            "\"2012-01-10 10:29:00\",\"in_view\":\"1\",\"text\":\"a\\r\\nb\\u009d\"}\n");
  out_is_terminal = false;
  // Away from a terminal the data goes out unescaped, for a program to read back: byte 9D becomes
  // U+009D, which is C2 9D in UTF-8.
  EXPECT_TRUE(
      Cli({"export", db, "--format", "csv"})
          .out.ends_with(
              "1,\"\x1B]0;owned\x07\",\"\",\"2012-01-10 10:29:00\",\"1\",\"a\r\nb\xC2\x9D\"\r\n"));
}

// Standard input whose reading lets another program save the database meanwhile.
class SavingWhileRead : public std::streambuf {
 public:
  SavingWhileRead(std::string content, std::string db)
      : m_content(std::move(content)), m_db(std::move(db)) {}

 protected:
  // The stream calls this when its buffer is empty, so the database is saved at the first read,
  // after the import has started. The whole content is handed over at once, and the next call
  // reports the end.
  int_type underflow() override {
    if (m_given) return traits_type::eof();
    m_given = true;
    // Appends a complete note with empty category, date and text, so the file keeps the layout of
    // a database and the change itself is what the import has to notice.
    WriteFileBytes(m_db, ReadFileBytes(m_db) + "\r\n++--;;\r\nSaved meanwhile\r\n\r\n\r\n1\r\n");
    setg(m_content.data(), m_content.data(), m_content.data() + m_content.size());
    // The content must not be empty, as its first character is returned here as one that was read.
    return traits_type::to_int_type(m_content[0]);
  }

 private:
  std::string m_content, m_db;
  bool m_given = false;
};

TEST_F(NoteTransferTest, DatabaseChangedDuringTheImportIsLeftAsTheOtherProgramSavedIt) {
  SavingWhileRead input("{\"name\":\"imported\"}\n", plain);
  std::istream in(&input);
  std::ostringstream out, err;
  CliIo io{in, out, err, nullptr};
  // Calls RunCli directly because Cli takes its input as a finished string, which could not act in
  // the middle of a read.
  EXPECT_EQ(RunCli({"import", "-", plain}, io), kCliFailed);
  EXPECT_NE(err.str().find("was changed by another program during the import"), std::string::npos)
      << err.str();
  // The other program's note is still the last one, so the import neither wrote over it nor added
  // its own after it.
  EXPECT_TRUE(ReadFileBytes(plain).ends_with("Saved meanwhile\r\n\r\n\r\n1\r\n"));
}

TEST_F(NoteTransferTest, FolderWithoutNotesWritesNothing) {
  const std::string empty = folder.File("empty");
  fs::create_directory(empty);
  const CliRun run = Cli({"import", empty, folder.File("new.txt")});
  // Finding no notes counts as success, but the message tells the user why no database appeared.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "vellumkit-cli: " + empty + " holds no notes; nothing was written\n");
  EXPECT_FALSE(fs::exists(folder.File("new.txt")));
}

TEST_F(NoteTransferTest, HelpDescribesExportAndImport) {
  const CliRun run = Cli({"--help"});
  // Fragments of the help text, so its other wording and layout can change without breaking this
  // test.
  for (const char* words : {"export DB --format jsonl|csv|markdown [OUT]",
                            "import IN DB [--format jsonl|folder] [--cut]", "RFC 4180",
                            "front matter", "--cut", "a link out of IN"}) {
    EXPECT_NE(run.out.find(words), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace vellumkit
