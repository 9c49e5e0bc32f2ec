#include "cli/cli_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "store/database_file.h"
#include "store/plain_form.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::Bytes;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

struct CliRun {
  int status;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs the tool with `input` as standard input; `terminal` answers password prompts.
  CliRun Cli(std::vector<std::string> args, const std::string& input = "",
             std::optional<std::string> terminal = std::nullopt) {
    std::istringstream in(input);
    std::ostringstream out, err;
    CliIo io{in, out, err, nullptr};
    if (terminal) {
      io.ask_password = [&](const std::string& prompt) {
        prompts.push_back(prompt);
        return terminal;
      };
    }
    const int status = RunCli(args, io);
    return {status, out.str(), err.str()};
  }

  std::string PasswordFile(const std::string& password) {
    const std::string path = folder.File("password-" + std::to_string(++files));
    WriteFileBytes(path, password + "\n");
    return path;
  }

  TempFolder folder;
  std::vector<std::string> prompts;
  int files = 0;
  const std::string plain = folder.File("plain.txt");
  const std::string encrypted = folder.File("encrypted.txt");
  const NotesTable table = TableOf({
      MakeNote("  Alpha ", "Work", "first\r\nsecond"),
      MakeNote("Caf\xE9\tbar", "Home\\x", "", "2013-02-03 09:05:07", "-"),
  });

  void SetUp() override {
    ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, ""));
    ASSERT_TRUE(WriteDatabase(encrypted, table, DatabaseForm::Encrypted, "s\xE9same"));
  }
};

TEST_F(CliTest, ListWritesOneEscapedLinePerNote) {
  const CliRun run = Cli({"list", plain});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "1\tAlpha\tWork\t2012-01-10 10:29:00\t1\n"
            "2\tCafé\\tbar\tHome\\\\x\t2013-02-03 09:05:07\t-\n");
}

TEST_F(CliTest, ShowPrintsTheNoteAsTheEditorDoes) {
  const CliRun run = Cli({"show", plain, "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A note read from the plain form keeps the line end that followed its text.
  EXPECT_EQ(run.out, "Alpha\nWork\nfirst\nsecond\n\n");
}

TEST_F(CliTest, EncryptedDatabaseTakesThePasswordFromAFileOrStandardInput) {
  const std::string password_file = PasswordFile("s\xC3\xA9same");  // UTF-8 on disk
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", password_file}).out,
            Cli({"list", plain}).out);
  EXPECT_EQ(Cli({"--password-file=-", "show", encrypted, "2"}, "s\xC3\xA9same\r\n").out,
            "Café\tbar\nHome\\x\n\n");
}

TEST_F(CliTest, PromptsOnATerminalWithoutTheCommandLineEverHoldingIt) {
  const CliRun run = Cli({"list", encrypted}, "", "s\xC3\xA9same");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(prompts, std::vector<std::string>{"Password: "});
  EXPECT_EQ(Cli({"list", encrypted}).status, kCliBadArguments);  // no terminal, no file
}

TEST_F(CliTest, WrongPasswordIsStatusThreeUnlessOpenedAnyway) {
  const std::string wrong = PasswordFile("sesame");
  const CliRun run = Cli({"list", encrypted, "--password-file", wrong});
  EXPECT_EQ(run.status, kCliWrongPassword);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Wrong password?"), std::string::npos);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", wrong, "--open-anyway"}).status, 0);
}

TEST_F(CliTest, ConvertWritesEitherForm) {
  const std::string out = folder.File("out.txt");
  const std::string password_file = PasswordFile("new one");
  ASSERT_EQ(
      Cli({"convert", plain, out, "--to", "encrypted", "--password-file", password_file}).status,
      0);
  auto loaded = ReadEncryptedDatabase(out, "new one", false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FormatPlainDatabase(loaded.Value()), ReadFileBytes(plain));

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
  EXPECT_TRUE(ReadEncryptedDatabase(out, "fresh", false));
}

TEST_F(CliTest, ConvertRefusesANoteThePlainFormCannotHold) {
  const std::string out = folder.File("out.txt");
  const NotesTable awkward = TableOf({MakeNote("Split me", "", "a\r\n++--;;\r\nb")});
  ASSERT_TRUE(WriteDatabase(encrypted, awkward, DatabaseForm::Encrypted, "k"));
  const CliRun run =
      Cli({"convert", encrypted, out, "--to", "plain", "--password-file", PasswordFile("k")});
  EXPECT_EQ(run.status, kCliFailed);
  EXPECT_NE(run.err.find("Split me"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTest, StatusTellsWhatWentWrong) {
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
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  WriteFileBytes(encrypted, "\x07short");
  EXPECT_EQ(Cli({"list", encrypted, "--password-file", PasswordFile("k")}).status, kCliFailed);
}

TEST_F(CliTest, SearchPrintsTheMatchingNumbers) {
  const NotesTable notes = TableOf({MakeNote("red and blue", "", ""), MakeNote("blue", "", "red"),
                                    MakeNote("cats", "", ""), MakeNote("a Cat", "", "")});
  const std::string db = folder.File("search.txt");
  ASSERT_TRUE(WriteDatabase(db, notes, DatabaseForm::Plain, ""));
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
  for (const char* word :
       {"list DB", "show DB NUMBER", "convert IN OUT", "search DB TERM", "--mode", "--whole-words",
        "--no-andor", "--word-chars", "--password-file", "--new-password-file", "--open-anyway",
        "Exit status"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace vellumkit
