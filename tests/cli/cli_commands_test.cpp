/*
 * Drives the command-line tool through its arguments and streams, and checks the exit status, both
 * outputs and the files left behind. The fixture writes one table of notes in the plain and the
 * encrypted form before each test, so many tests compare a converted or enciphered copy with the
 * plain original. Passwords come from files, standard input or a simulated terminal. Settings such
 * as out_is_terminal are fixture members that Cli reads on each call, so a test sets them before
 * the run they are meant for. Status values keep bad arguments, a wrong password and other
 * failures apart.
 */
#include "cli/cli_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "store/database_file.h"
#include "store/encrypted_form.h"
#include "store/plain_form.h"
#include "store/strong_form.h"
#include "support/cli_run.h"
#include "support/notes.h"
#include "support/strong_file.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::RunCliWith;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

// GoogleTest builds a new fixture for each test, so a test may overwrite the prepared files or
// change the settings without touching its neighbours. Within one test, changed settings hold for
// all later calls of Cli.
class CliTest : public ::testing::Test {
 protected:
  // Runs the tool with `input` as standard input; `terminal` answers password prompts.
  CliRun Cli(std::vector<std::string> args, const std::string& input = "",
             std::optional<std::string> terminal = std::nullopt) {
    // A null prompt function stands for a session without a terminal, where a password that no
    // option supplies cannot be asked for.
    if (!terminal) return RunCliWith(args, input, out_is_terminal, nullptr, fits_in_memory);
    return RunCliWith(
        args, input, out_is_terminal,
        [&](const std::string& prompt) {
          // Keeps the prompt text so that a test can check what was asked and how often. The
          // lambda captures by reference, so it is valid just while this call of Cli lasts.
          prompts.push_back(prompt);
          return terminal;
        },
        fits_in_memory);
  }

  std::string PasswordFile(const std::string& password) {
    // The counter gives each call its own file, password-1, then password-2, so a path handed out
    // earlier keeps its content when one test needs several passwords.
    const std::string path = folder.File("password-" + std::to_string(++files));
    // The bytes are written as given, so the caller picks the encoding. The added line end must
    // not become part of the password.
    WriteFileBytes(path, password + "\n");
    return path;
  }

  // Has to stay above plain and encrypted: members are initialised in the order of declaration,
  // and both of those call folder.File.
  TempFolder folder;
  bool out_is_terminal = false;
  // Defaults to the real check; a test replaces it to simulate a machine short of memory.
  MemoryCheck fits_in_memory = FitsIntoAvailableMemory;
  std::vector<std::string> prompts;
  int files = 0;
  const std::string plain = folder.File("plain.txt");
  const std::string encrypted = folder.File("encrypted.txt");
  // The two notes carry the awkward cases: blanks around a name, a byte above 0x7F, a tab, a
  // backslash, a line break within the text and an empty text. The first leaves its date and last
  // field to MakeNote, which is where 2012-01-10 10:29:00 and 1 in the expected lists come from.
  const NotesTable table = TableOf({
      MakeNote("  Alpha ", "Work", "first\r\nsecond"),
      MakeNote("Caf\xE9\tbar", "Home\\x", "", "2013-02-03 09:05:07", "-"),
  });

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on databases
    // that were not written.
    ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, ""));
    // The store takes the password as Windows-1252 bytes, with 0xE9 for the accented letter. Tests
    // hand the tool the UTF-8 form 0xC3 0xA9, so opening this file also proves that the tool
    // converts it.
    ASSERT_TRUE(WriteDatabase(encrypted, table, DatabaseForm::Encrypted, "s\xE9same"));
  }
};

TEST_F(CliTest, ListWritesOneEscapedLinePerNote) {
  // The tab within the second name comes out as a backslash and a t, and the backslash in Home\x
  // is doubled. A raw tab therefore always separates two fields and a raw line end two notes. The
  // blanks around Alpha are gone.
  const CliRun run = Cli({"list", plain});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "1\tAlpha\tWork\t2012-01-10 10:29:00\t1\n"
            "2\tCafé\\tbar\tHome\\\\x\t2013-02-03 09:05:07\t-\n");
}

TEST_F(CliTest, ShowPrintsTheNoteAsTheEditorDoes) {
  // Unlike list, show gives the text over several lines, with each CR LF pair turned into a single
  // line end.
  const CliRun run = Cli({"show", plain, "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A note read from the plain form keeps the line end that followed its text.
  EXPECT_EQ(run.out, "Alpha\nWork\nfirst\nsecond\n\n");
}

// A UTF-8 database lists and shows as it is; its controls are escaped by their code points,
// and a byte that is no UTF-8 by its value.
TEST_F(CliTest, AUtf8DatabaseListsAndShowsInUtf8) {
  const std::string unicode = folder.File("unicode.txt");
  // Holds two-, three- and four-byte characters, right-to-left letters, the control U+009B and an
  // escape character. The second note is a lone backslash with an empty second field, which must
  // still leave two tabs in a row in its line.
  ASSERT_TRUE(WriteDatabase(
      unicode,
      TableOf({MakeNote("\u041F\u0440\u0438\u0432\u0435\u0442\t\u00E9", "\u05E9\u05DC\u05D5\u05DD",
                        "\u65E5\u672C \U0001F44D\U0001F3FD\r\n\u009B2J\x1B ok"),
               MakeNote("\\", "", "")}),
      DatabaseForm::Plain, ""));
  CliRun run = Cli({"list", unicode});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "1\t\u041F\u0440\u0438\u0432\u0435\u0442\\t\u00E9\t\u05E9\u05DC\u05D5\u05DD\t"
            "2012-01-10 10:29:00\t1\n"
            "2\t\\\\\t\t2012-01-10 10:29:00\t1\n");
  // Not on a terminal, so the controls pass through raw and a redirected copy keeps the text
  // intact.
  run = Cli({"show", unicode, "1"});
  EXPECT_EQ(run.out,
            "\u041F\u0440\u0438\u0432\u0435\u0442\t\u00E9\n\u05E9\u05DC\u05D5\u05DD\n"
            "\u65E5\u672C \U0001F44D\U0001F3FD\n\u009B2J\x1B ok\n\n");
  // On a terminal the two bytes of U+009B become the one escape \x9B, named by code point, while
  // the tab, the line ends and the emoji stay as they are.
  out_is_terminal = true;
  run = Cli({"show", unicode, "1"});
  EXPECT_EQ(run.out,
            "\u041F\u0440\u0438\u0432\u0435\u0442\t\u00E9\n\u05E9\u05DC\u05D5\u05DD\n"
            "\u65E5\u672C \U0001F44D\U0001F3FD\n\\x9B2J\\e ok\n\n");
  // The guess overridden: the same bytes read as Windows-1252.
  run = Cli({"list", unicode, "--code-page", "windows-1252"});
  // The first letter is stored as 0xD0 0x9F. Read as Windows-1252 these are two characters, each
  // two bytes long in UTF-8, so with the number and the tab the prefix is 2 + 4 = 6 bytes.
  EXPECT_EQ(run.out.substr(0, 6), "1\t\u00D0\u0178");
  // The name has to be spelled with its hyphen; near misses are refused rather than guessed at.
  EXPECT_EQ(Cli({"list", unicode, "--code-page", "utf8"}).status, kCliBadArguments);
}

// A file whose bytes are UTF-8 but cut inside a character is taken for Windows-1252;
// --code-page utf-8 reads it as what it is.
TEST_F(CliTest, CodePageOverridesTheGuess) {
  const std::string cut = folder.File("cut.txt");
  // The last byte, 0xD0, opens a two-byte character whose second byte is absent. That one byte is
  // enough to make the whole file count as Windows-1252.
  WriteFileBytes(cut,
                 "-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\n"
                 "\xD0\x9F\xD1\x80\xD0\xB8\r\nWork\r\n\r\n1\r\nend \xD0");
  // Six stored bytes become six characters. Five of them take two bytes in UTF-8 and the euro sign
  // three, which makes 13.
  EXPECT_EQ(Cli({"show", cut, "1"}).out.substr(0, 13), "\u00D0\u0178\u00D1\u20AC\u00D0\u00B8");
  // Read as UTF-8 by request, the letters come out right and the incomplete character at the end
  // turns into U+FFFD.
  EXPECT_EQ(Cli({"show", cut, "1", "--code-page", "utf-8"}).out,
            "\u041F\u0440\u0438\nWork\nend \uFFFD\n");
}

TEST_F(CliTest, ConvertTurnsTheNotesIntoUtf8AndBack) {
  const std::string out = folder.File("out.txt");
  // The code page alone is reason enough to convert, so --to may be left out here.
  CliRun run = Cli({"convert", plain, out, "--code-page", "utf-8"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Without --to, OUT keeps the form of IN; its bytes are UTF-8 now.
  EXPECT_NE(ReadFileBytes(out).find("Caf\xC3\xA9\tbar"), std::string::npos);
  // The stored bytes differ, but list writes UTF-8 whatever the code page of the file, so both
  // outputs must agree.
  EXPECT_EQ(Cli({"list", out}).out, Cli({"list", plain}).out);
  const std::string back = folder.File("back.txt");
  ASSERT_EQ(Cli({"convert", out, back, "--code-page", "windows-1252", "--to", "plain"}).status, 0);
  // The way there and back has to be lossless to the byte, including line ends and settings lines.
  EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(plain));
  // Strong, and read back from it.
  const std::string strong = folder.File("strong.txt");
  // Changes the form and the code page in a single run. IN is plain and needs no password, so the
  // one given protects OUT.
  run = Cli({"convert", plain, strong, "--to", "strong", "--code-page", "utf-8", "--password-file",
             PasswordFile("pw")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Cli({"list", strong, "--password-file", PasswordFile("pw")}).out,
            Cli({"list", plain}).out);

  // With neither --to nor --code-page there is nothing to convert, which counts as a mistake in
  // the arguments and not as a request for a copy.
  EXPECT_EQ(Cli({"convert", plain, out}).status, kCliBadArguments);
  EXPECT_EQ(Cli({"convert", plain, out, "--code-page", "ascii"}).status, kCliBadArguments);
}

TEST_F(CliTest, ConvertNamesTheNotesThatWouldNoLongerFitAndWritesNothing) {
  const std::string full = folder.File("full.txt");
  // Thirty bytes fit the name field of 50 while each letter takes one byte. In UTF-8 each takes
  // two, so the name grows to 60.
  ASSERT_TRUE(WriteDatabase(full, TableOf({MakeNote(std::string(30, '\xE9'), "Work", "")}),
                            DatabaseForm::Plain, ""));
  const std::string out = folder.File("out.txt");
  const CliRun run = Cli({"convert", full, out, "--code-page", "utf-8"});
  EXPECT_EQ(run.status, kCliFailed);
  EXPECT_NE(run.err.find("One note does not fit as UTF-8"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(number 1: its name would take 60 bytes of 50)"), std::string::npos);
  // The check comes before any writing, so not even an empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTest, ATermOfCharactersNoNoteCanHoldFindsNothing) {
  // The name with a real question mark is the trap: a term converted with question marks for
  // unknown characters would match it.
  ASSERT_TRUE(WriteDatabase(plain, TableOf({MakeNote("a?b", "", ""), MakeNote("x", "", "")}),
                            DatabaseForm::Plain, ""));
  // The l with stroke has no Windows-1252 byte. Searching for its replacement, a?b, would wrongly
  // report note 1.
  EXPECT_EQ(Cli({"search", plain, "a\u0142b"}).out, "");
  // A question mark typed by the user is an ordinary character and still matches.
  EXPECT_EQ(Cli({"search", plain, "a?b"}).out, "1\n");
  const std::string unicode = folder.File("unicode.txt");
  ASSERT_EQ(Cli({"convert", plain, unicode, "--code-page", "utf-8"}).status, 0);
  ASSERT_TRUE(WriteDatabase(unicode,
                            TableOf({MakeNote("a\u0142b", "", ""), MakeNote("\u0436", "", "")}),
                            DatabaseForm::Plain, ""));
  // In a UTF-8 database the same term can be held by a note, so it is found, and the second search
  // shows the same for a case-sensitive one.
  EXPECT_EQ(Cli({"search", unicode, "a\u0142b"}).out, "1\n");
  EXPECT_EQ(Cli({"search", unicode, "\u0436", "--case-sensitive"}).out, "2\n");
}

TEST_F(CliTest, EncryptedDatabaseTakesThePasswordFromAFileOrStandardInput) {
  const std::string password_file = PasswordFile("s\xC3\xA9same");  // UTF-8 on disk
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", password_file}).out,
            Cli({"list", plain}).out);
  // Options may stand before the command and take their value after an equals sign. A dash reads
  // the password from standard input, where a CR LF ending is dropped as well.
  EXPECT_EQ(Cli({"--password-file=-", "show", encrypted, "2"}, "s\xC3\xA9same\r\n").out,
            "Café\tbar\nHome\\x\n\n");
}

TEST_F(CliTest, PromptsOnATerminalWithoutTheCommandLineEverHoldingIt) {
  const CliRun run = Cli({"list", encrypted}, "", "s\xC3\xA9same");
  EXPECT_EQ(run.status, 0) << run.err;
  // Comparing the whole list shows that the password was asked for once and with no other prompt.
  EXPECT_EQ(prompts, std::vector<std::string>{"Password: "});
  // With no way to ask, the run ends with an argument error instead of waiting for input.
  EXPECT_EQ(Cli({"list", encrypted}).status, kCliBadArguments);  // no terminal, no file
}

TEST_F(CliTest, WrongPasswordIsStatusThreeUnlessOpenedAnyway) {
  // Differs from the real password just in the accent, so folding accents away would let it
  // through.
  const std::string wrong = PasswordFile("sesame");
  const CliRun run = Cli({"list", encrypted, "--password-file", wrong});
  EXPECT_EQ(run.status, kCliWrongPassword);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Wrong password?"), std::string::npos);
  // A single line end means a single line of message, which scripts can rely on.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  // Status 0 here says that the notes were listed, not that they are readable: the classic form
  // can be deciphered with a wrong password, and the option accepts the outcome.
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", wrong, "--open-anyway"}).status, 0);
}

TEST_F(CliTest, ConvertWritesEitherForm) {
  const std::string out = folder.File("out.txt");
  const std::string password_file = PasswordFile("new one");
  // IN is plain, so --password-file has no file to open and sets the password of OUT.
  ASSERT_EQ(
      Cli({"convert", plain, out, "--to", "encrypted", "--password-file", password_file}).status,
      0);
  auto loaded = ReadEncryptedDatabase(out, "new one", false);
  ASSERT_TRUE(loaded);
  // Formatting the deciphered notes gives the plain file byte for byte, so nothing was lost or
  // added on the way.
  EXPECT_EQ(FormatPlainDatabase(loaded.Value()), ReadFileBytes(plain));

  // Now the same option opens IN, since a plain OUT takes no password.
  ASSERT_EQ(
      Cli({"convert", "--to=plain", out, folder.File("back.txt"), "--password-file", password_file})
          .status,
      0);
  EXPECT_EQ(ReadFileBytes(folder.File("back.txt")), ReadFileBytes(plain));

  // From encrypted to encrypted, under a new password read from the second input line.
  ASSERT_EQ(Cli({"convert", encrypted, out, "--to", "encrypted", "--password-file", "-",
                 "--new-password-file", "-"},
                "s\xC3\xA9same\nfresh\n")
                .status,
            0);
  // Opens with the second line of the input, so the two dashes share one stream: the first line
  // opened IN and the next one became the password of OUT. Had both read the same line, this would
  // fail.
  EXPECT_TRUE(ReadEncryptedDatabase(out, "fresh", false));
}

// A strong copy reads as the plain original does in every command; the classic one stays
// the classic form.
TEST_F(CliTest, ConvertToStrongAndEveryCommandReadsIt) {
  const std::string strong = folder.File("strong.txt");
  const std::string password_file = PasswordFile("new one");
  ASSERT_EQ(
      Cli({"convert", plain, strong, "--to", "strong", "--password-file", password_file}).status,
      0);
  // The form is read from the files themselves, so this shows what was written and not just what
  // was asked for. The fixture's encrypted file must not have been upgraded along the way.
  EXPECT_EQ(ProbeDatabaseFile(strong).Value().form, DatabaseForm::Strong);
  EXPECT_EQ(ProbeDatabaseFile(encrypted).Value().form, DatabaseForm::Encrypted);
  // The empty strings hold the place of the database path, which the loop fills in at index 1. A
  // command of one word has no such place and gets the path appended.
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"show", "", "2"}, {"search", "", "first"}, {"events", "", "--all"}};
  for (std::vector<std::string> command : commands) {
    std::vector<std::string> of_plain = command, of_strong = command;
    if (command.size() == 1) {
      of_plain.push_back(plain);
      of_strong.push_back(strong);
    } else {
      of_plain[1] = plain;
      of_strong[1] = strong;
    }
    // Goes to the strong run alone; the plain one has to work without a password.
    of_strong.insert(of_strong.end(), {"--password-file", password_file});
    const CliRun from_strong = Cli(of_strong);
    EXPECT_EQ(from_strong.status, 0) << command[0] << ": " << from_strong.err;
    // Both runs go through the same command, so any difference must come from how the strong form
    // was read.
    EXPECT_EQ(from_strong.out, Cli(of_plain).out) << command[0];
  }

  // From strong to the classic form, under the strong file's own password.
  const std::string classic = folder.File("classic.txt");
  // No --new-password-file is given, so OUT takes over the password that opened IN.
  ASSERT_EQ(Cli({"convert", strong, classic, "--to", "encrypted", "--password-file", password_file})
                .status,
            0);
  EXPECT_EQ(ProbeDatabaseFile(classic).Value().form, DatabaseForm::Encrypted);
  EXPECT_TRUE(ReadEncryptedDatabase(classic, "new one", false));
  const CliRun to_stdout =
      Cli({"convert", classic, "-", "--to", "strong", "--password-file", password_file});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  // Takes the output from its first byte, header included, so the bytes written to standard output
  // are a complete strong file.
  auto converted = DecodeStrongDatabase(to_stdout.out, KeyOfPassword("new one"));
  ASSERT_TRUE(converted) << converted.GetError().message;
  EXPECT_EQ(converted.Value().version, kStrongVersion);
}

// A strong file of the first version reads as any other, and converts to the current one.
TEST_F(CliTest, StrongFileOfVersion1ConvertsToTheCurrentVersion) {
  const std::string old = folder.File("old.txt");
  auto key = StrongKey::Derive("new one", {kStrongLeastLimits, {7}});
  ASSERT_TRUE(key);
  // Built from the notes of the plain file, which lets the listing be compared with that of the
  // original.
  WriteFileBytes(old, testing::Version1File(ReadPlainDatabase(plain).Value(), key.Value()));
  const std::string password_file = PasswordFile("new one");
  const CliRun listed = Cli({"list", old, "--password-file", password_file});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, Cli({"list", plain}).out);
  const std::string out = folder.File("new.txt");
  ASSERT_EQ(Cli({"convert", old, out, "--to", "strong", "--password-file", password_file}).status,
            0);
  auto converted = ReadStrongDatabase(out, "new one");
  ASSERT_TRUE(converted) << converted.GetError().message;
  EXPECT_EQ(converted.Value().version, kStrongVersion);
  // The same notes take less room in the current version, so a smaller file shows that they were
  // written anew and not copied in the old layout.
  EXPECT_LT(ReadFileBytes(out).size(), ReadFileBytes(old).size());
}

// Nothing of a strong file reads with a wrong password, so --open-anyway cannot help; a
// damaged one fails like any other file that cannot be read.
TEST_F(CliTest, StrongFileTellsAWrongPasswordFromDamage) {
  const std::string strong = folder.File("strong.txt");
  ASSERT_TRUE(WriteDatabase(strong, table, DatabaseForm::Strong, "right"));
  // Differs from the real password in the case of one letter, so the comparison must not fold
  // case.
  const std::string wrong = PasswordFile("Right");
  for (const auto& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--open-anyway"}}) {
    std::vector<std::string> args = {"list", strong, "--password-file", wrong};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kCliWrongPassword);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Wrong password?"), std::string::npos);
    // The message may not suggest an option that has just been shown to make no difference.
    EXPECT_EQ(run.err.find("--open-anyway"), std::string::npos) << run.err;
  }
  std::string bytes = ReadFileBytes(strong);
  // Flips one bit near the end, well behind the header. The password is right, so the failure must
  // be blamed on the content and get status 1, not the status of a wrong password.
  bytes[bytes.size() - 3] ^= 0x20;
  WriteFileBytes(strong, bytes);
  const CliRun damaged = Cli({"list", strong, "--password-file", PasswordFile("right")});
  EXPECT_EQ(damaged.status, kCliFailed);
  EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(damaged.out, "");
}

// The mutation table through the tool: the marks of both enciphered forms changed or cut,
// every byte of a strong file's header changed, and bytes of its records. list fails with
// status 1 and says the file is damaged; convert over the file itself writes nothing.
TEST_F(CliTest, DamagedEncryptedFileIsNeitherReadAsNotesNorWrittenOver) {
  const std::string strong_file = folder.File("strong.txt");
  ASSERT_TRUE(WriteDatabase(strong_file, table, DatabaseForm::Strong, "right"));
  const std::string strong = ReadFileBytes(strong_file);
  const std::string classic = ReadFileBytes(encrypted);
  const std::string password = PasswordFile("right");
  const std::string classic_password = PasswordFile("s\xE9same");
  struct Case {
    std::string label, content;
    bool classic;
  };
  std::vector<Case> cases;
  // Takes the file by value, so each case starts from the intact bytes and carries a single
  // change.
  const auto changed = [](std::string file, std::size_t at, int value) {
    file[at] = static_cast<char>(value);
    return file;
  };
  for (std::size_t at = 0; at < kStrongHeaderSize; ++at) {
    // Two changes for each header byte: the lowest bit alone, and all eight bits at once. A mark
    // of 0x89 becomes 0x88 and then 0x76.
    for (const unsigned char flip : {0x01, 0xFF}) {
      cases.push_back({"strong byte " + std::to_string(at),
                       changed(strong, at, static_cast<unsigned char>(strong[at]) ^ flip), false});
    }
  }
  // The first byte after the header, one near the middle of the file and the very last, so damage
  // has to be noticed at both ends as well.
  for (const std::size_t at : {kStrongHeaderSize, strong.size() / 2, strong.size() - 1}) {
    cases.push_back({"strong record byte " + std::to_string(at),
                     changed(strong, at, static_cast<unsigned char>(strong[at]) ^ 0x01), false});
  }
  // Tries the 255 wrong values of each mark and skips the right one, which would leave the file
  // whole. Among them each form gets the mark of the other: a strong file starting with 0x07 must
  // not be deciphered as a classic one, nor the reverse.
  for (int value = 0; value < 256; ++value) {
    if (value != 0x89) cases.push_back({"strong mark", changed(strong, 0, value), false});
    if (value != 0x07) cases.push_back({"classic mark", changed(classic, 0, value), true});
  }
  // Keeps just the first one to eight bytes. A lone mark is the shortest case: it names the form
  // but has nothing behind it.
  for (std::size_t length = 1; length <= 8; ++length) {
    cases.push_back({"strong cut", strong.substr(0, length), false});
    cases.push_back({"classic cut", classic.substr(0, length), true});
  }
  const std::string db = folder.File("db.txt");
  for (const Case& c : cases) {
    // Many cases share a label, so the first nine bytes are added to tell which one failed.
    const std::string label = c.label + " " + ::testing::PrintToString(c.content.substr(0, 9));
    WriteFileBytes(db, c.content);
    const std::string& key = c.classic ? classic_password : password;
    const CliRun list = Cli({"list", db, "--password-file", key});
    // Stops at the first failing case, as a single cause could otherwise be reported hundreds of
    // times.
    ASSERT_EQ(list.status, kCliFailed) << label << ": " << list.err;
    EXPECT_EQ(list.out, "") << label;
    EXPECT_NE(list.err.find("damaged"), std::string::npos) << label << ": " << list.err;
    // IN and OUT are the same path, so the read must be found faulty before anything is written,
    // or the only copy would be lost.
    const CliRun convert = Cli({"convert", db, db, "--to", "strong", "--password-file", key});
    ASSERT_EQ(convert.status, kCliFailed) << label << ": " << convert.err;
    ASSERT_EQ(ReadFileBytes(db), c.content) << label;
  }
}

// A text file that is no database (lines longer than the fields of a note) is refused in the
// words the program uses: status 1, nothing listed, and convert over it writes nothing.
TEST_F(CliTest, FileNotLaidOutAsADatabaseIsRefusedAndKept) {
  const std::string todo = folder.File("todo.txt");
  const std::string text =
      "buy milk\ncall the plumber about the kitchen sink\nwrite to Ann\nrenew the passport "
      "before the summer holidays\n";
  WriteFileBytes(todo, text);
  // Tested as a whole sentence with the quoted path, since it has to match the wording of the
  // program.
  const std::string said = "\"" + todo +
                           "\" is not laid out as a Vellumkit database: 1 of its lines are longer "
                           "than the fields of a note and were cut, so saving it would lose their "
                           "ends.";
  // The first entry spells out its type so that the element type of the list can be deduced; the
  // bare braces after it then convert to it. The last two differ in the target: the source file
  // itself, and standard output, which has to stay empty.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list", todo},
                                               {"show", todo, "1"},
                                               {"search", todo, "milk"},
                                               {"events", todo, "--all"},
                                               {"convert", todo, todo, "--to", "plain"},
                                               {"convert", todo, "-", "--to", "plain"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kCliFailed) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  }
  // Checked after all the runs, one of which named this file as its own target.
  EXPECT_EQ(ReadFileBytes(todo), text);
}

TEST_F(CliTest, ConvertRefusesANoteThePlainFormCannotHold) {
  const std::string out = folder.File("out.txt");
  // The middle line of the text is the separator the plain form puts between notes, so a plain
  // copy would read back as more than the one note.
  const NotesTable awkward = TableOf({MakeNote("Split me", "", "a\r\n++--;;\r\nb")});
  // The encrypted form can hold such a text, which makes the target form the reason for the
  // refusal.
  ASSERT_TRUE(WriteDatabase(encrypted, awkward, DatabaseForm::Encrypted, "k"));
  const CliRun run =
      Cli({"convert", encrypted, out, "--to", "plain", "--password-file", PasswordFile("k")});
  EXPECT_EQ(run.status, kCliFailed);
  EXPECT_NE(run.err.find("Split me"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTest, StatusTellsWhatWentWrong) {
  // The database has notes 1 and 2, so 3 and 0 miss the range on either side and x is no number.
  // The convert cases name out.txt in the current folder, which does no harm because they are
  // refused before a file is opened for writing. On Linux, /proc/self/mem cannot be read from its
  // start, and /proc/self/status reports a size of 0 although it has content.
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{}, kCliBadArguments},
      {{"frobnicate", plain}, kCliBadArguments},
      {{"list"}, kCliBadArguments},
      {{"list", plain, "--bogus"}, kCliBadArguments},
      {{"show", plain, "x"}, kCliBadArguments},
      {{"show", plain, "3"}, kCliBadArguments},
      {{"show", plain, "0"}, kCliBadArguments},
      {{"convert", plain, "out.txt"}, kCliBadArguments},
      {{"convert", plain, "out.txt", "--to", "zip"}, kCliBadArguments},
      {{"list", "/nonexistent/notes.txt"}, kCliFailed},
      {{"list", "/"}, kCliFailed},
      {{"list", "/proc/self/mem"}, kCliFailed},
      {{"list", "/proc/self/status"}, kCliFailed},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    // Holds for bad arguments and failed reads alike: one line, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The mark of the classic form followed by five bytes is too short to be a database. That is
  // status 1, since no password could open it.
  WriteFileBytes(encrypted, "\x07short");
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", PasswordFile("k")}).status, kCliFailed);
}

TEST_F(CliTest, SearchPrintsTheMatchingNumbers) {
  // Note 2 has one word in its name and the other in its text, so it matches the combined term
  // just when both fields are searched together. Notes 3 and 4 tell a whole word from a longer one
  // and a small letter from a capital.
  const NotesTable notes = TableOf({MakeNote("red and blue", "", ""), MakeNote("blue", "", "red"),
                                    MakeNote("cats", "", ""), MakeNote("a Cat", "", "")});
  const std::string db = folder.File("search.txt");
  ASSERT_TRUE(WriteDatabase(db, notes, DatabaseForm::Plain, ""));
  // By default "and" and "or" combine words and case is ignored; --no-andor looks for the phrase
  // as typed, which leaves note 1. As a whole word, cat matches "a Cat" but not "cats", until an
  // empty --word-chars makes the s count as no part of a word. The term for all notes is exact:
  // capitals or a trailing blank turn it into an ordinary search. Finding nothing is still status
  // 0.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"search", db, "red and blue"}, "1\n2\n"},
      {{"search", db, "red and blue", "--no-andor"}, "1\n"},
      {{"search", db, "red or cats"}, "1\n2\n3\n"},
      {{"--mode", "any", "search", db, "cat"}, "3\n4\n"},
      {{"search", db, "cat", "--whole-words"}, "4\n"},
      {{"search", db, "cat", "--whole-words", "--word-chars", ""}, "3\n4\n"},
      {{"search", db, "Cat", "--case-sensitive"}, "4\n"},
      {{"search", db, "nothing"}, ""},
      {{"search", db, "..all"}, "1\n2\n3\n4\n"},
      {{"search", db, "..ALL"}, ""},
      {{"search", db, "..all "}, ""},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(Cli({"search", db, "x", "--mode", "some"}).status, kCliBadArguments);
}

TEST_F(CliTest, HelpExplainsEveryCommand) {
  const CliRun run = Cli({"--help"});
  EXPECT_EQ(run.status, 0);
  // Looks for the pieces a reader needs, not for the layout, so the help text can be rearranged
  // freely but has to keep these terms.
  for (const char* word :
       {"list DB", "show DB NUMBER", "convert IN OUT", "search DB TERM", "\"..all\"", "--mode",
        "--whole-words", "--no-andor", "--word-chars", "--password-file", "--new-password-file",
        "--open-anyway", "plain|encrypted|strong", "Argon2id", "know version 2", "Exit status"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace vellumkit

namespace vellumkit {
namespace {

using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::WriteFileBytes;

TEST_F(CliTest, ConvertToADashWritesStandardOutput) {
  const CliRun to_plain = Cli({"convert", encrypted, "-", "--to", "plain", "--password-file",
                               PasswordFile("s\xC3\xA9same")});
  EXPECT_EQ(to_plain.status, 0) << to_plain.err;
  // Standard output gets the very bytes a plain file would hold, CR LF line ends included, without
  // the translation that show applies.
  EXPECT_TRUE(to_plain.out == ReadFileBytes(plain));
  const CliRun to_encrypted = Cli({"convert", plain, "-", "--to", "encrypted", "--password-file",
                                   PasswordFile("s\xC3\xA9same")});
  EXPECT_EQ(to_encrypted.status, 0) << to_encrypted.err;
  // Fatal on purpose: the next step drops the first byte, and substr(1) throws on an empty string.
  ASSERT_TRUE(to_encrypted.out.starts_with(kEncryptedMarker));
  // The decoder expects what follows the marker, and the password as Windows-1252 bytes, although
  // the tool was given UTF-8.
  auto loaded =
      DecodeEncryptedDatabase(std::string_view(to_encrypted.out).substr(1), "s\xE9same", false);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(FormatPlainDatabase(loaded.Value()) == ReadFileBytes(plain));

  // A raw database on a terminal is refused as a bad argument, even in the plain form, and nothing
  // is written before the refusal.
  out_is_terminal = true;
  const CliRun terminal = Cli({"convert", plain, "-", "--to", "plain"});
  EXPECT_EQ(terminal.status, kCliBadArguments);
  EXPECT_EQ(terminal.out, "");
}

// Nothing but a regular file that may be written is replaced, and nothing else is changed.
TEST_F(CliTest, ConvertRefusesATargetThatIsNoWritableRegularFile) {
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string read_only = folder.File("read-only.txt");
  WriteFileBytes(read_only, "keep me");
  ::chmod(read_only.c_str(), 0444);
  const std::string dangling = folder.File("dangling");
  // Even the folder of the link's target does not exist, so following the link could only succeed
  // by creating it.
  std::filesystem::create_symlink(folder.File("missing/target.txt"), dangling);
  const struct {
    std::string target;
    const char* message;
  } cases[] = {
      {"/dev/null", "is a device"},
      {fifo, "is a FIFO"},
      {dangling, "is a link to a file that does not exist"},
      {read_only, "is read-only"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli({"convert", plain, c.target, "--to", "plain"});
    EXPECT_EQ(run.status, kCliFailed) << c.target;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Replacing a file by renaming a new one over it would turn the FIFO into a regular file, so its
  // type is checked and not just the message.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(ReadFileBytes(read_only), "keep me");
  // No folder was created to give the dangling link a target.
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

// A FIFO given as the database would block every command before its first line.
TEST_F(CliTest, FifoAsDatabaseIsRefusedAtOnce) {
  const std::string fifo = folder.File("fifo");
  // Nothing here opens the other end for writing, so a plain blocking open would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"list", fifo},
      {"show", fifo, "1"},
      {"search", fifo, "x"},
      {"convert", fifo, folder.File("out.txt"), "--to", "plain"},
  };
  for (const auto& args : commands) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kCliFailed) << args[0];
    EXPECT_NE(run.err.find("is a FIFO, not a regular file"), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, PasswordIsTheFirstLineWithoutItsLineEnd) {
  // All carriage returns at the end of the first line go, even two in a row, and so does one
  // without a line feed. Later lines are ignored. If the first line is empty the password is
  // empty, which is a bad argument; the search does not move on to the next line.
  const struct {
    std::string content;
    int status;
  } cases[] = {
      {"s\xC3\xA9same", 0},
      {"s\xC3\xA9same\n", 0},
      {"s\xC3\xA9same\r\n", 0},
      {"s\xC3\xA9same\r\r\n", 0},
      {"s\xC3\xA9same\r", 0},
      {"s\xC3\xA9same\n\nmore lines\n", 0},
      {"s\xC3\xA9same \n", kCliWrongPassword},  // blanks are part of a password
      {"\ns\xC3\xA9same\n", kCliBadArguments},
  };
  for (const auto& c : cases) {
    const std::string path = folder.File("password");
    WriteFileBytes(path, c.content);
    EXPECT_EQ(Cli({"list", encrypted, "--password-file", path}).status, c.status)
        << ::testing::PrintToString(c.content);
    // The same content through standard input must give the same status, so both sources follow
    // one rule.
    EXPECT_EQ(Cli({"list", encrypted, "--password-file", "-"}, c.content).status, c.status)
        << ::testing::PrintToString(c.content);
  }
}

// /dev/zero has no line end: reading it whole would never end.
TEST_F(CliTest, PasswordSourceThatIsNoPasswordFileIsSaidSo) {
  // The limit of 4096 bytes ends the reading of an endless device and of a long piped line alike.
  // A folder and a missing file get messages of their own.
  const struct {
    std::string file;
    std::string input;
    const char* message;
  } cases[] = {
      {"/dev/zero", "", "longer than 4096 bytes"},
      {"-", std::string(100000, 'x'), "longer than 4096 bytes"},
      {folder.Path(), "", "is a folder"},
      {folder.File("missing"), "", "No such file"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli({"list", encrypted, "--password-file", c.file}, c.input);
    EXPECT_EQ(run.status, kCliBadArguments) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The real cause has to be named: a source that could not be read must not be reported as an
    // empty password.
    EXPECT_EQ(run.err.find("the password is empty"), std::string::npos) << run.err;
  }
}

// A note could otherwise set the terminal's title, clear its screen or worse.
TEST_F(CliTest, ControlCharactersReachNoTerminal) {
  const std::string db = folder.File("escapes.txt");
  // The name holds the sequence that sets a terminal's title, and the text the one that clears the
  // screen. The lone carriage return before the d would move the cursor back and let later text
  // cover the line.
  ASSERT_TRUE(WriteDatabase(
      db, TableOf({MakeNote("\x1B]0;owned\x07", "bell\x07\x7F\x9D", "a\tb\r\nc\x1B[2J\rd")}),
      DatabaseForm::Plain, ""));
  // list escapes in both cases, because its escapes belong to the line format and not to the
  // terminal.
  for (const bool terminal : {false, true}) {
    out_is_terminal = terminal;
    EXPECT_EQ(Cli({"list", db}).out,
              "1\t\\e]0;owned\\x07\tbell\\x07\\x7F\\x9D\t2012-01-10 10:29:00\t1\n");
  }
  out_is_terminal = true;
  // The tab and the line break within the text stay, as they do no harm, while the carriage return
  // without a line feed is escaped.
  EXPECT_EQ(Cli({"show", db, "1"}).out,
            "\\e]0;owned\\x07\nbell\\x07\\x7F\\x9D\na\tb\nc\\e[2J\\rd\n");
  out_is_terminal = false;
  // Sent elsewhere, the controls come through unescaped. The byte 0x9D has no character in
  // Windows-1252 and becomes the UTF-8 form of U+009D.
  EXPECT_EQ(Cli({"show", db, "1"}).out,
            "\x1B]0;owned\x07\nbell\x07\x7F\xC2\x9D\na\tb\nc\x1B[2J\rd\n");
}

// A file name, or any argument, that holds control characters reaches standard error in a
// message escaped as list escapes its fields: it can neither end the line nor drive the
// terminal, whatever the message (a missing file, a folder, a file that is no database, a
// target that cannot be written, a bad argument).
TEST_F(CliTest, NamesInMessagesAreEscapedAsListEscapesItsFields) {
  // The literal is split because a hex escape takes in all hex digits that follow it: the 2 of 2J
  // and the letter e would otherwise join \x9B. It holds the control U+009B once as valid UTF-8
  // and once as a stray byte, a proper accented letter, and 0xC0 0x8A, an overlong form of the
  // line feed that a lax decoder would accept.
  const std::string crafted =
      "a\x1B]0;owned\x07\r\nb\tc\\d\xC2\x9B"
      "2J\x9B"
      "e\xC3\xA9\xC0\x8A";
  // Both forms of the control end up as \x9B, the accented letter stays readable, and the overlong
  // pair is shown byte by byte.
  const std::string escaped = "a\\e]0;owned\\x07\\r\\nb\\tc\\\\d\\x9B2J\\x9Be\xC3\xA9\\xC0\\x8A";
  const std::string missing = folder.File(crafted);
  const std::string todo = folder.File(crafted + ".txt");
  // Eighty characters are more than a name field holds, so this file exists and can be read but is
  // refused as no database.
  WriteFileBytes(todo, std::string(80, 'x') + "\r\n");
  std::filesystem::create_directory(folder.File(crafted + "-folder"));
  // Leads the crafted text into different messages: as a database, a folder, a target, a password
  // file, a note number and an option.
  const std::vector<std::vector<std::string>> runs = {
      {"list", missing},
      {"list", folder.File(crafted + "-folder")},
      {"list", todo},
      {"convert", plain, folder.File(crafted + "-folder"), "--to", "plain"},
      {"convert", plain, missing + "/out.txt", "--to", "plain"},
      {"list", encrypted, "--password-file", missing},
      {"show", plain, crafted},
      {"list", plain, "--" + crafted},
  };
  for (const auto& args : runs) {
    const CliRun run = Cli(args);
    EXPECT_NE(run.status, 0) << ::testing::PrintToString(args);
    // Together with the next check this puts the one line feed at the very end, so the name cannot
    // start a line that looks like a second message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    // The byte 0x9B also occurs inside the UTF-8 form of U+009B, so this one search rules out both
    // spellings of the control.
    for (const char raw : {'\x1B', '\x07', '\r', '\t', '\x9B'}) {
      EXPECT_EQ(run.err.find(raw), std::string::npos)
          << ::testing::PrintToString(args) << ": " << ::testing::PrintToString(run.err);
    }
    // The name must also appear in full: dropping the control characters would hide which file was
    // meant.
    EXPECT_NE(run.err.find(escaped), std::string::npos) << ::testing::PrintToString(run.err);
  }
}

// A stream that takes nothing, like standard output sent to a full disk.
class FullStream : public std::streambuf {
 protected:
  // No buffer is set, so written characters arrive here one by one. The returned end-of-file value
  // makes the ostream set its error state, which is how the tool can notice the loss.
  int overflow(int) override { return traits_type::eof(); }
};

TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailureThatSaysSo) {
  std::istringstream in;
  FullStream full;
  std::ostream out(&full);
  std::ostringstream err;
  // Built by hand and passed to RunCli directly, because Cli offers no way to replace the output
  // stream. The null prompt is enough for a plain database.
  CliIo io{in, out, err, nullptr};
  EXPECT_EQ(RunCli({"list", plain}, io), kCliFailed);
  // The whole of standard error is compared, so the failure is reported once and with no other
  // message.
  EXPECT_EQ(err.str(), "vellumkit-cli: cannot write to standard output\n");
}

TEST_F(CliTest, DatabaseThatDoesNotFitIntoMemoryIsAFailure) {
  // Refuses any request of a record's size or more, so even a single note would be too much. This
  // reaches the failure without using up real memory.
  fits_in_memory = [](std::size_t bytes) { return bytes < kRecordSize; };
  const CliRun run = Cli({"list", plain});
  // Lack of memory ends as an ordinary failure with a message, and not as an exception leaving the
  // tool.
  EXPECT_EQ(run.status, kCliFailed);
  EXPECT_NE(run.err.find("not enough memory to open"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vellumkit
