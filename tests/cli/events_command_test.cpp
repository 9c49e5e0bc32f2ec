/*
 * Runs the `events` command through RunCliWith and compares its status, output and error text with
 * fixed expectations. The fixture writes the same three notes as a plain and as an encrypted
 * database, with a password file beside them; a test that needs other notes writes its own
 * database into the same temporary folder. Covered are the report around one day, the --all
 * listing, the escaping of control characters and the refusal of bad arguments.
 */
#include "cli/events_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/clock.h"
#include "cli/cli_commands.h"
#include "store/database_file.h"
#include "support/cli_run.h"
#include "support/notes.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::CliRun;
using testing::MakeNote;
using testing::RunCliWith;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

class EventsCommandTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::vector<std::string>& args) { return RunCliWith(args); }

  void SetUp() override {
    // A failed ASSERT in SetUp keeps GoogleTest from running the test body on files that were not
    // written.
    ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, ""));
    ASSERT_TRUE(WriteDatabase(encrypted, table, DatabaseForm::Encrypted, "sesame"));
    // The newline is not part of the password, so the command has to drop it before it can open
    // the encrypted database.
    WriteFileBytes(password, "sesame\n");
  }

  // Declared before the paths because members are initialised in order of declaration and the
  // paths come from it.
  TempFolder folder;
  const std::string plain = folder.File("plain.txt");
  const std::string encrypted = folder.File("encrypted.txt");
  const std::string password = folder.File("password");
  const NotesTable table = TableOf({
      MakeNote("Anna", "Family", "Event: Bday 12-11-1951\r\nEvent: Wedding 12-14-1980"),
      MakeNote("Caf\xE9", "Work", "Opening Event: Party 12-09-2010"),
      MakeNote("Bob", "Family", "Event: Exam 12-08"),
  });
};

TEST_F(EventsCommandTest, PrintsTheReportOfTheDayGivenOneTerminalLineAPiece) {
  const CliRun run = Cli({"events", plain, "--today", "2024-12-11"});
  EXPECT_EQ(run.status, kCliOk) << run.err;
  // 12-08 is three days before the given day and 12-14 three days after; the years 1951 and 1980
  // play no part. Party on 12-09 lies within the five days too, yet it is expected only from
  // --all.
  EXPECT_EQ(run.out,
            "Prior 5 days:\n"
            "   Bob\tExam\t12-08\n"
            "\n"
            "Today:\n"
            "   Anna\tBday\t12-11-1951\n"
            "\n"
            "Next 5 days:\n"
            "   Anna\tWedding\t12-14-1980\n");
  EXPECT_EQ(Cli({"events", plain, "--today=2024-06-01"}).out,
            "Prior 5 days:\n   none\n\nToday:\n   none\n\nNext 5 days:\n   none\n");
  // An encrypted database opens as for every other command.
  EXPECT_EQ(Cli({"events", encrypted, "--password-file", password, "--today", "2024-12-11"}).out,
            run.out);
}

TEST_F(EventsCommandTest, WithoutADayReportsOnTodaysLocalDate) {
  const auto month_day = [] {
    const std::tm now = LocalTimeNow();
    char text[8];
    std::strftime(text, sizeof text, "%m-%d", &now);
    return std::string(text);
  };
  // Taken before the run and compared again after it: if the date changed in between, the command
  // may have used either day, so the test is skipped instead of failing.
  const std::string day = month_day();
  const std::string file = folder.File("today.txt");
  ASSERT_TRUE(WriteDatabase(file, TableOf({MakeNote("N", "", "Event: T " + day)}),
                            DatabaseForm::Plain, ""));
  const CliRun run = Cli({"events", file});
  EXPECT_EQ(run.status, kCliOk) << run.err;
  if (month_day() != day) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_NE(run.out.find("Today:\n   N\tT\t" + day + "\n"), std::string::npos) << run.out;
}

TEST_F(EventsCommandTest, AllPrintsEveryEventInNoteOrderAsEscapedColumns) {
  // The text has two events: one with a tab in its title and a backslash after its date, and one
  // without a date.
  NotesTable odd = TableOf({MakeNote("Tab\there", "", "Event: A\tB 01-02\\x Event: \x1B[2J")});
  const std::string file = folder.File("odd.txt");
  ASSERT_TRUE(WriteDatabase(file, odd, DatabaseForm::Plain, ""));

  CliRun run = Cli({"events", plain, "--all"});
  EXPECT_EQ(run.status, kCliOk) << run.err;
  EXPECT_EQ(run.out,
            "Anna\tBday\t12-11-1951\t1\n"
            "Anna\tWedding\t12-14-1980\t1\n"
            "Café\tParty\t12-09-2010\t2\n"
            "Bob\tExam\t12-08\t3\n");
  run = Cli({"events", file, "--all"});
  // Real tabs separate the columns, so a tab inside a value becomes \t and a backslash is doubled
  // to stay distinct from an escape. The event without a date leaves its third column empty.
  EXPECT_EQ(run.out, "Tab\\there\tA\\tB\t01-02\\\\x\t1\nTab\\there\t\\e[2J\t\t1\n");
}

TEST_F(EventsCommandTest, ControlCharactersInTheReportAreEscaped) {
  NotesTable odd = TableOf({MakeNote("Bell\a and \x1B]0;title\x07", "", "Event: B\x9D 12-11")});
  const std::string file = folder.File("odd.txt");
  ASSERT_TRUE(WriteDatabase(file, odd, DatabaseForm::Plain, ""));
  const CliRun run = Cli({"events", file, "--today", "2024-12-11"});
  EXPECT_NE(run.out.find("\n   Bell\\x07 and \\e]0;title\\x07\tB\\x9D\t12-11\n"), std::string::npos)
      << run.out;
}

TEST_F(EventsCommandTest, BadDaysAndOptionsAreStatusTwoBeforeAnyFileIsRead) {
  const struct {
    std::vector<std::string> args;
    std::string_view message;
  } cases[] = {
      {{"events", "missing.txt", "--today", "2024-13-01"}, "not a day of the calendar"},
      {{"events", "missing.txt", "--today", "2023-02-29"}, "not a day of the calendar"},
      {{"events", "missing.txt", "--today", "2024-12-00"}, "not a day of the calendar"},
      {{"events", "missing.txt", "--today", "24-12-11"}, "YYYY-MM-DD"},
      {{"events", "missing.txt", "--today", "2024-12-1x"}, "YYYY-MM-DD"},
      {{"events", "missing.txt", "--today", "2024/12/11"}, "YYYY-MM-DD"},
      {{"events", "missing.txt", "--today", "+024-12-11"}, "YYYY-MM-DD"},
      {{"events", "missing.txt", "--today", ""}, "YYYY-MM-DD"},
      {{"events", "missing.txt", "--today"}, "needs a value"},
      {{"events", "missing.txt", "--all", "--today", "2024-12-11"}, "do not go together"},
      {{"events"}, "usage: vellumkit-cli events DB"},
      {{"events", "a", "b"}, "usage: vellumkit-cli events DB"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, kCliBadArguments) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // 2024 is a leap year, so this day passes the check that 2023-02-29 fails, and only now does the
  // missing file count.
  EXPECT_EQ(Cli({"events", folder.File("missing.txt"), "--today", "2024-02-29"}).status,
            kCliFailed);
  EXPECT_NE(Cli({"--help"}).out.find("events DB --all"), std::string::npos);
}

}  // namespace
}  // namespace vellumkit
