#include "store/database_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/encrypted_form.h"
#include "store/file_stamp.h"
#include "store/plain_form.h"
#include "store/strong_form.h"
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

// The form by the first bytes and the size alone: the marks, one byte changed in the strong
// mark or the file cut within it, and the classic mark changed in a file of a classic file's
// size with no line end where a plain file has one.
TEST(DatabaseFile, FormOfAFileFollowsItsFirstBytesAndSize) {
  const std::string strong(kStrongMagic);
  const std::string records(kRecordSize, 'r');
  const FileForm plain{DatabaseForm::Plain};
  const FileForm classic{DatabaseForm::Encrypted};
  const FileForm damaged_classic{DatabaseForm::Encrypted, true};
  const FileForm damaged_strong{DatabaseForm::Strong, true};
  const struct {
    std::string content;
    FileForm form;
  } cases[] = {
      {"", plain},
      {"-\r\n-", plain},
      {"\x07", classic},
      {"\x07 anything at all", classic},
      {strong, {DatabaseForm::Strong}},
      {strong + " anything at all", {DatabaseForm::Strong}},
      {"\x88" + strong.substr(1), damaged_strong},
      {strong.substr(0, 8) + "g", damaged_strong},
      {strong.substr(0, 8), damaged_strong},
      {strong.substr(0, 1), damaged_strong},
      {strong.substr(0, 7) + "X", plain},  // cut and changed: no longer the mark's start
      {"V" + strong.substr(2) + "x", plain},
      {"\x06" + records, damaged_classic},
      {"-" + records + records, damaged_classic},
      {"-" + records + "r", plain},                                       // not a classic size
      {"-" + std::string(49, 'n') + "\r\n" + records.substr(51), plain},  // a name, a line end
      {"-" + std::string(50, 'n') + "\r\n" + records.substr(52), damaged_classic},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormOfFile(std::string_view(c.content).substr(0, kFormProbeSize), c.content.size()),
              c.form)
        << ::testing::PrintToString(c.content.substr(0, 60));
  }
  TempFolder folder;
  EXPECT_EQ(ProbeDatabaseFile(folder.File("missing.txt")).GetError().kind, ErrorKind::NotFound);
}

// What a plain reading would take for notes when the mark of an enciphered file is changed or
// the file cut: the strong file's first nine bytes with any bit flipped, its first byte and the
// classic file's one-byte mark changed to any other value, both files cut to 1 to 8 bytes.
// Each is a damaged encrypted database, found before any password is asked.
TEST(DatabaseFile, AChangedOrCutMarkIsDamageNeverPlainNotes) {
  TempFolder folder;
  const std::string path = folder.File("db.txt");
  const StrongKey key = StrongKey::FromMaterial({kStrongSaveLimits, {}}, std::string(64, 'k'));
  const std::string strong = FormatStrongDatabase(SampleTable(), key);
  const std::string classic = FormatEncryptedDatabase(SampleTable(), "secret");
  std::vector<std::pair<std::string, std::string>> cases;  // label, content
  for (std::size_t at = 0; at < kStrongMagic.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = strong;
      changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
      cases.emplace_back("strong byte " + std::to_string(at) + " bit " + std::to_string(bit),
                         changed);
    }
  }
  for (int value = 0; value < 256; ++value) {
    for (const std::string* file : {&strong, &classic}) {
      if (static_cast<char>(value) == (*file)[0]) continue;
      std::string changed = *file;
      changed[0] = static_cast<char>(value);
      cases.emplace_back((file == &strong ? "strong" : "classic") + std::string(" byte 0 as ") +
                             std::to_string(value),
                         changed);
    }
  }
  for (std::size_t length = 1; length <= 8; ++length) {
    cases.emplace_back("strong cut to " + std::to_string(length), strong.substr(0, length));
    cases.emplace_back("classic cut to " + std::to_string(length), classic.substr(0, length));
  }
  for (const auto& [label, content] : cases) {
    WriteFileBytes(path, content);
    auto probe = ProbeDatabaseFile(path);
    ASSERT_FALSE(probe) << label;
    EXPECT_EQ(probe.GetError().kind, ErrorKind::Damaged) << label;
    EXPECT_NE(probe.GetError().message.find("damaged"), std::string::npos) << label;
    EXPECT_EQ(ReadFileBytes(path), content) << label;
  }
}

// Every byte of a small strong file changed, through the check each load makes before the
// password and then the read with the right key: damage each time, never plain notes and
// never a wrong password.
TEST(DatabaseFile, EveryChangedByteOfAStrongFileIsDamage) {
  TempFolder folder;
  const std::string path = folder.File("db.txt");
  const StrongKey key = StrongKey::FromMaterial({kStrongSaveLimits, {}}, std::string(64, 'k'));
  const std::string strong = FormatStrongDatabase(TableOf({MakeNote("A", "", "")}), key);
  // The records' bytes at a stride and the last chunk's tag whole: the read of each takes a
  // copy of the key into guarded memory.
  for (std::size_t at = 0; at < strong.size();
       at += at < kStrongHeaderSize || at + 17 >= strong.size() ? 1 : 13) {
    std::string changed = strong;
    changed[at] = static_cast<char>(changed[at] ^ (at % 2 == 0 ? 0x01 : 0xFF));
    WriteFileBytes(path, changed);
    auto probe = ProbeDatabaseFile(path);
    if (at < kStrongHeaderSize) {
      ASSERT_FALSE(probe) << "byte " << at;
      ASSERT_EQ(probe.GetError().kind, ErrorKind::Damaged) << "byte " << at;
      continue;
    }
    // The records need the key to tell; the read with it fails.
    ASSERT_TRUE(probe) << "byte " << at;
    ASSERT_EQ(probe.Value().form, DatabaseForm::Strong) << "byte " << at;
    auto read = ReadStrongDatabase(path, KnownKey(key));
    ASSERT_FALSE(read) << "byte " << at;
    ASSERT_EQ(read.GetError().kind, ErrorKind::Damaged) << "byte " << at;
  }
}

// A plain file this program wrote starts with its first record's name and a line end within
// its first 52 bytes. Whatever that name is (a letter or a control byte one bit from the
// classic mark, the strong mark's first bytes, the whole width), and whatever the size of the
// file (that of a classic file too), it reads as plain notes.
TEST(DatabaseFile, PlainFilesThisProgramWritesAreNeverTakenForDamage) {
  TempFolder folder;
  const std::string path = folder.File("db.txt");
  const std::string names[] = {"-",    "",     "G",      "'",        "\x06",
                               "\x87", "\x89", "\x89VK", "VKSTRONG", std::string(50, 'x')};
  for (const std::string& name : names) {
    for (const std::size_t size : {std::size_t{0}, 1 + kRecordSize, 1 + 2 * kRecordSize}) {
      NotesTable table = TableOf(
          {MakeNote("Alpha", "Work", ""), MakeNote("Beta", "", ""), MakeNote("Gamma", "", "")});
      table.Assign(0, NoteField::Name, name);
      // The texts grow until the file has exactly the size of a classic one.
      std::size_t fill = size == 0 ? 4 : size - FormatPlainDatabase(table).size();
      for (std::size_t i = 1; i <= 3; ++i) {
        const std::size_t here = std::min(fill, NoteRecord::kTextWidth);
        table.Assign(i, NoteField::Text, std::string(here, 't'));
        fill -= here;
      }
      if (size != 0) {
        ASSERT_EQ(FormatPlainDatabase(table).size(), size);
      }
      const std::string label = ::testing::PrintToString(name) + " size " + std::to_string(size);
      ASSERT_TRUE(WriteDatabase(path, table, DatabaseForm::Plain, "")) << label;
      auto probe = ProbeDatabaseFile(path);
      ASSERT_TRUE(probe) << label << ": " << probe.GetError().message;
      EXPECT_EQ(probe.Value().form, DatabaseForm::Plain) << label;
      PlainLoadReport report;
      auto loaded = ReadPlainDatabase(path, &report);
      ASSERT_TRUE(loaded) << label;
      EXPECT_EQ(PlainLayoutProblem(path, report), std::nullopt) << label;
      EXPECT_EQ(loaded.Value().Trimmed(0, NoteField::Name), name) << label;
    }
  }
}

// Files of the system that show a size of 0 and yet hold something, or cannot be read at all
// (those of /proc), are no database; a file that is truly empty is the empty database.
TEST(DatabaseFile, ZeroLengthFilesOfTheSystemAreNoDatabase) {
  for (const char* path : {"/proc/self/mem", "/proc/self/status", "/proc/self/environ"}) {
    auto probe = ProbeDatabaseFile(path);
    ASSERT_FALSE(probe) << path;
    EXPECT_EQ(probe.GetError().kind, ErrorKind::NotRegularFile) << path;
    EXPECT_EQ(ReadPlainDatabase(path).GetError().kind, ErrorKind::NotRegularFile) << path;
  }
  TempFolder folder;
  WriteFileBytes(folder.File("empty.txt"), "");
  EXPECT_EQ(ProbeDatabaseFile(folder.File("empty.txt")).Value().form, DatabaseForm::Plain);
  EXPECT_EQ(ReadPlainDatabase(folder.File("empty.txt")).Value().UpperBound(), 0u);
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
  const MemoryCheck tight = [](std::size_t bytes) { return bytes < 1'000'000; };
  for (auto loaded : {ReadDatabase(plain, DatabaseForm::Plain, "", false, nullptr, tight),
                      ReadDatabase(encrypted, DatabaseForm::Encrypted, "k", false, nullptr, tight),
                      ReadDatabase(strong, DatabaseForm::Strong, "k", false, nullptr, tight)}) {
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::OutOfMemory);
    EXPECT_NE(loaded.GetError().message.find("not enough memory to open"), std::string::npos);
    EXPECT_NE(loaded.GetError().message.find("its 301 records do not fit"), std::string::npos)
        << loaded.GetError().message;
  }
  const std::string image = FormatEncryptedDatabase(table, "k");
  EXPECT_EQ(
      DecodeEncryptedDatabase(std::string_view(image).substr(1), "k", false, tight).GetError().kind,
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
  EXPECT_EQ(loaded.Value().notes.TextCodePage(), CodePage::Windows1252);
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

// A first name that would make the file start like an enciphered one, or one changed byte
// away from it, cannot be saved as plain text: the next load would not read it as notes.
TEST(DatabaseFile, PlainSaveRefusesAFirstNameLikeAnEncryptedMark) {
  for (const char* name : {"\x07", "\x07plain", "\x89VKSTRONG", "\x88VKSTRONG", "\x89VKSTR0NG",
                           "\x89VKSTRON", "XVKSTRONG and more"}) {
    NotesTable table = TableOf({MakeNote("Alpha", "", "")});
    table.Assign(0, NoteField::Name, name);
    const Status status = CanWriteDatabase(table, DatabaseForm::Plain, "");
    ASSERT_FALSE(status) << ::testing::PrintToString(name);
    EXPECT_EQ(status.GetError().kind, ErrorKind::PlainFormCannotHold);
    EXPECT_TRUE(CanWriteDatabase(table, DatabaseForm::Strong, "k"));
  }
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
