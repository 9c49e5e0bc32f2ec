#include "store/database_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/encrypted_form.h"
#include "store/file_stamp.h"
#include "store/plain_form.h"
#include "support/notes.h"
#include "support/save_leftovers.h"
#include "support/strong_file.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::KillSaveHalfway;
using testing::MakeNote;
using testing::NearMissFiles;
using testing::ReadFileBytes;
using testing::RecordBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

NotesTable SampleTable() {
  return TableOf({MakeNote("Alpha", "Work", "first\r\nsecond"),
                  MakeNote("Beta", "Home", "x", "2013-02-03 09:05:07", "-")});
}

TEST(DatabaseFile, ProbeTellsTheFormByTheFirstBytes) {
  TempFolder folder;
  const std::string strong(kStrongMagic);
  const struct {
    std::string content;
    DatabaseForm form;
  } cases[] = {
      {"-\r\n-", DatabaseForm::Plain},
      {"", DatabaseForm::Plain},
      {"\x07 anything at all", DatabaseForm::Encrypted},
      {"\x07", DatabaseForm::Encrypted},
      {strong, DatabaseForm::Strong},
      {strong + " anything at all", DatabaseForm::Strong},
      {strong.substr(0, strong.size() - 1), DatabaseForm::Plain},
  };
  for (const auto& c : cases) {
    WriteFileBytes(folder.File("db.txt"), c.content);
    EXPECT_EQ(ProbeDatabaseFile(folder.File("db.txt")).Value().form, c.form)
        << ::testing::PrintToString(c.content);
  }
  EXPECT_EQ(ProbeDatabaseFile(folder.File("missing.txt")).GetError().kind, ErrorKind::NotFound);
}

// A FIFO would block the open until someone writes into it, and a device may never end.
TEST(DatabaseFile, OnlyARegularFileIsRead) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder.Path(), std::string("/dev/zero"), fifo}) {
    auto probe = ProbeDatabaseFile(path);
    ASSERT_FALSE(probe) << path;
    EXPECT_EQ(probe.GetError().kind, ErrorKind::NotRegularFile) << path;
    EXPECT_EQ(ReadPlainDatabase(path).GetError().kind, ErrorKind::NotRegularFile) << path;
    EXPECT_EQ(ReadEncryptedDatabase(path, "k", false).GetError().kind, ErrorKind::NotRegularFile);
    EXPECT_EQ(ReadStrongDatabase(path, "k").GetError().kind, ErrorKind::NotRegularFile);
  }
}

// Restores the machine's own measure of the memory a table may take.
class MemoryLimit {
 public:
  explicit MemoryLimit(MemoryCheck check) : m_saved(TableMemoryCheck()) {
    TableMemoryCheck() = check;
  }
  ~MemoryLimit() { TableMemoryCheck() = m_saved; }

 private:
  MemoryCheck m_saved;
};

TEST(DatabaseFile, TableThatDoesNotFitIntoMemoryIsAnError) {
  TempFolder folder;
  NotesTable table = NotesTable::Empty();
  for (int i = 0; i < 300; ++i) table.Append(MakeNote("n", "c", "t"));
  const std::string plain = folder.File("plain.txt");
  const std::string encrypted = folder.File("encrypted.txt");
  const std::string strong = folder.File("strong.txt");
  ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, ""));
  ASSERT_TRUE(WriteDatabase(encrypted, table, DatabaseForm::Encrypted, "k"));
  ASSERT_TRUE(WriteDatabase(strong, table, DatabaseForm::Strong, "k"));
  MemoryLimit limit([](std::size_t bytes) { return bytes < 1'000'000; });
  for (auto loaded : {ReadDatabase(plain, DatabaseForm::Plain, ""),
                      ReadDatabase(encrypted, DatabaseForm::Encrypted, "k"),
                      ReadDatabase(strong, DatabaseForm::Strong, "k")}) {
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::OutOfMemory);
    EXPECT_NE(loaded.GetError().message.find("not enough memory to open"), std::string::npos);
    EXPECT_NE(loaded.GetError().message.find("its 301 records do not fit"), std::string::npos)
        << loaded.GetError().message;
  }
  const std::string image = FormatEncryptedDatabase(table, "k");
  EXPECT_EQ(DecodeEncryptedDatabase(std::string_view(image).substr(1), "k", false).GetError().kind,
            ErrorKind::OutOfMemory);
}

TEST(DatabaseFile, StrongFormRoundTripsThroughTheDisk) {
  TempFolder folder;
  NotesTable table = SampleTable();
  table.Append(ParsePlainDatabase("-\r\n++--;;\r\n\x07odd\r\n\xff\r\nno date\r\n\r\n").Record(1));
  const std::string path = folder.File("strong.txt");
  ASSERT_TRUE(WriteDatabase(path, table, DatabaseForm::Strong, "s\xE9same"));
  EXPECT_EQ(ProbeDatabaseFile(path).Value().form, DatabaseForm::Strong);
  auto loaded = ReadDatabase(path, DatabaseForm::Strong, "s\xE9same");
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(loaded.Value().version, kStrongVersion);
  ASSERT_EQ(loaded.Value().notes.Count(), table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i) {
    EXPECT_EQ(RecordBytes(loaded.Value().notes, i), RecordBytes(table, i));
  }
}

// A file of the first version opens through the same checks as one of the second, and says
// which it was: its next save writes the second.
TEST(DatabaseFile, StrongFileOfVersion1OpensFromTheDisk) {
  TempFolder folder;
  const std::string path = folder.File("strong.txt");
  auto key = StrongKey::Derive("old", {kStrongLeastLimits, {9}});
  ASSERT_TRUE(key);
  const std::string file = testing::Version1File(SampleTable(), key.Value());
  WriteFileBytes(path, file);
  EXPECT_EQ(ProbeDatabaseFile(path).Value().form, DatabaseForm::Strong);
  EXPECT_FALSE(DamageSeenWithoutPassword(path, DatabaseForm::Strong, file.size()));
  std::uint64_t hash = 0;
  auto loaded = ReadDatabase(path, DatabaseForm::Strong, "old", false, &hash);
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(loaded.Value().version, 1);
  EXPECT_EQ(loaded.Value().code_page, CodePage::Windows1252);
  EXPECT_EQ(testing::ImageOf(loaded.Value().notes), testing::ImageOf(SampleTable()));
  EXPECT_EQ(hash, StampFile(path).hash);
  EXPECT_EQ(ReadDatabase(path, DatabaseForm::Strong, "Old").GetError().kind,
            ErrorKind::WrongPassword);
  WriteFileBytes(path, file.substr(0, file.size() - 1));
  ASSERT_TRUE(DamageSeenWithoutPassword(path, DatabaseForm::Strong, file.size() - 1));
}

TEST(DatabaseFile, BothFormsRoundTripThroughTheDisk) {
  TempFolder folder;
  const NotesTable table = SampleTable();
  const std::string plain = folder.File("plain.txt");
  const std::string encrypted = folder.File("encrypted.txt");
  ASSERT_TRUE(WriteDatabase(plain, table, DatabaseForm::Plain, ""));
  ASSERT_TRUE(WriteDatabase(encrypted, table, DatabaseForm::Encrypted, "secret"));
  EXPECT_EQ(ReadFileBytes(plain), FormatPlainDatabase(table));
  EXPECT_EQ(ReadFileBytes(encrypted), FormatEncryptedDatabase(table, "secret"));

  auto from_plain = ReadPlainDatabase(plain);
  ASSERT_TRUE(from_plain);
  ASSERT_TRUE(WriteDatabase(plain, from_plain.Value(), DatabaseForm::Plain, ""));
  EXPECT_EQ(ReadFileBytes(plain), FormatPlainDatabase(table));

  auto from_encrypted = ReadEncryptedDatabase(encrypted, "secret", false);
  ASSERT_TRUE(from_encrypted);
  ASSERT_EQ(from_encrypted.Value().Count(), table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i) {
    EXPECT_EQ(RecordBytes(from_encrypted.Value(), i), RecordBytes(table, i));
  }
}

// A save of each form clears away what a killed save of the file left, and nothing of the
// user's beside it, however close its name comes.
TEST(DatabaseFile, SavesOfEveryFormKeepTheUsersFilesBesideIt) {
  for (const DatabaseForm form :
       {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    TempFolder folder;
    const std::string path = folder.File("db.txt");
    WriteFileBytes(path, "-");
    const std::string leftover = KillSaveHalfway(path);
    ASSERT_FALSE(leftover.empty());
    const NearMissFiles near_misses(path);
    ASSERT_TRUE(WriteDatabase(path, SampleTable(), form, "secret"));
    EXPECT_FALSE(std::filesystem::exists(leftover)) << static_cast<int>(form);
    EXPECT_EQ(near_misses.Lost(), std::vector<std::string>{}) << static_cast<int>(form);
  }
}

// A read and a write each give the hash of the file's bytes, so that its stamp needs no
// second reading: the same hash that reading the file afresh gives.
TEST(DatabaseFile, ReadsAndWritesHashTheBytesOfTheFile) {
  TempFolder folder;
  NotesTable table = SampleTable();
  for (int i = 0; i < 700; ++i) table.Append(MakeNote("n", "c", std::string(4000, 'x')));
  for (DatabaseForm form : {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    const std::string path = folder.File("notes.txt");
    std::uint64_t written = 0, read = 1;
    ASSERT_TRUE(WriteDatabase(path, table, form, "k", &written));
    EXPECT_EQ(written, StampFile(path).hash) << int(form);
    ASSERT_TRUE(ReadDatabase(path, form, "k", false, &read));
    EXPECT_EQ(read, written) << int(form);
  }
  // Bytes past the last whole record are no part of the database, but part of the file.
  const std::string path = folder.File("longer.txt");
  ASSERT_TRUE(WriteDatabase(path, table, DatabaseForm::Encrypted, "k"));
  WriteFileBytes(path, ReadFileBytes(path) + "tail");
  std::uint64_t read = 0;
  ASSERT_TRUE(ReadEncryptedDatabase(path, "k", true, &read));
  EXPECT_EQ(read, StampFile(path).hash);
}

TEST(DatabaseFile, WrongPasswordAndDamageLeaveTheFileUntouched) {
  TempFolder folder;
  const std::string path = folder.File("encrypted.txt");
  ASSERT_TRUE(WriteDatabase(path, SampleTable(), DatabaseForm::Encrypted, "secret"));
  const std::string before = ReadFileBytes(path);
  auto wrong = ReadEncryptedDatabase(path, "secreT", false);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.GetError().kind, ErrorKind::WrongPassword);
  EXPECT_TRUE(ReadEncryptedDatabase(path, "secreT", true));
  EXPECT_EQ(ReadFileBytes(path), before);

  WriteFileBytes(path, before.substr(0, 2000));
  auto damaged = ReadEncryptedDatabase(path, "secret", false);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.GetError().kind, ErrorKind::Damaged);
  EXPECT_EQ(ReadFileBytes(path), before.substr(0, 2000));

  ASSERT_TRUE(WriteDatabase(path, SampleTable(), DatabaseForm::Strong, "secret"));
  const std::string strong = ReadFileBytes(path);
  EXPECT_EQ(ReadStrongDatabase(path, "secreT").GetError().kind, ErrorKind::WrongPassword);
  EXPECT_EQ(ReadStrongDatabase(path, "").GetError().kind, ErrorKind::WrongPassword);
  EXPECT_EQ(ReadFileBytes(path), strong);
  WriteFileBytes(path, strong + "x");
  auto extended = ReadStrongDatabase(path, "secret");
  ASSERT_FALSE(extended);
  EXPECT_EQ(extended.GetError().kind, ErrorKind::Damaged);
  EXPECT_NE(extended.GetError().message.find("\"" + path + "\" is damaged"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), strong + "x");
}

TEST(DatabaseFile, EncryptedFormNeedsAPassword) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  EXPECT_FALSE(WriteDatabase(path, SampleTable(), DatabaseForm::Encrypted, ""));
  EXPECT_FALSE(WriteDatabase(path, SampleTable(), DatabaseForm::Strong, ""));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(WriteDatabase(path, SampleTable(), DatabaseForm::Encrypted, "k"));
  EXPECT_EQ(ReadEncryptedDatabase(path, "", true).GetError().kind, ErrorKind::WrongPassword);
}

TEST(DatabaseFile, PlainSaveRefusesANoteItCannotHold) {
  TempFolder folder;
  const std::string path = folder.File("notes.txt");
  WriteFileBytes(path, "old");
  const NotesTable table =
      TableOf({MakeNote("Shopping", "Home", "eggs\r\n++--;;\r\nmilk"), MakeNote("B", "", "")});
  const Status status = WriteDatabase(path, table, DatabaseForm::Plain, "");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.GetError().kind, ErrorKind::PlainFormCannotHold);
  EXPECT_NE(status.GetError().message.find("\"Shopping\" (number 1)"), std::string::npos);
  EXPECT_NE(status.GetError().message.find("encrypted"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), "old");

  // The encrypted form holds it, and nothing is lost.
  ASSERT_TRUE(WriteDatabase(path, table, DatabaseForm::Encrypted, "k"));
  auto loaded = ReadEncryptedDatabase(path, "k", false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(RecordBytes(loaded.Value(), 1), RecordBytes(table, 1));
}

TEST(DatabaseFile, FileFarLargerThanAnyDatabaseIsRefusedUnread) {
  TempFolder folder;
  const std::string huge = folder.File("huge.iso");
  {
    WriteFileBytes(huge, "x");
    ASSERT_EQ(::truncate(huge.c_str(), 8'000'000'000), 0);  // sparse: takes no disk space
  }
  EXPECT_EQ(ProbeDatabaseFile(huge).GetError().kind, ErrorKind::TooLarge);
  EXPECT_EQ(ReadPlainDatabase(huge).GetError().kind, ErrorKind::TooLarge);
  WriteFileBytes(huge, std::string(kStrongMagic));
  ASSERT_EQ(::truncate(huge.c_str(), 8'000'000'000), 0);
  EXPECT_EQ(ProbeDatabaseFile(huge).GetError().kind, ErrorKind::TooLarge);
  EXPECT_EQ(ReadStrongDatabase(huge, "k").GetError().kind, ErrorKind::TooLarge);

  // Small on disk, but a table of more records than the limit.
  std::string separators;
  separators.reserve((kMaxDatabaseRecords + 1) * 8);
  for (std::size_t i = 0; i < kMaxDatabaseRecords; ++i) separators += "++--;;\r\n";
  const std::string many = folder.File("many.txt");
  WriteFileBytes(many, separators);
  EXPECT_EQ(ReadPlainDatabase(many).GetError().kind, ErrorKind::TooLarge);
}

}  // namespace
}  // namespace vellumkit
