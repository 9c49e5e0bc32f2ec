/*
 * Checks the encrypted database form from both ends: the bytes FormatEncryptedDatabase writes, and
 * what DecodeEncryptedDatabase makes of them with the right password, a mistyped one or a file cut
 * short. The first byte of a file is a marker that the decoder does not take, so the tests hand it
 * the file from offset 1. Tables are compared as whole record images, in which a placeholder at
 * index 0 comes before the notes. The wrong-password tests draw on shared tables from Fixtures()
 * and on the near misses that Typos() makes of a password.
 */
#include "store/encrypted_form.h"

#include <gtest/gtest.h>

#include "store/plain_form.h"
#include "store/text_cipher.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::Enciphered;
using testing::ImageOf;
using testing::MakeNote;
using testing::RecordBytes;
using testing::TableOf;

TEST(EncryptedForm, IsTheMarkerAndTheEncipheredRecords) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  const std::string file = FormatEncryptedDatabase(table, "secret");
  // One note makes two records, since the placeholder at index 0 is written too: 1 + 2 * 5136 =
  // 10273 bytes. A wrong size ends the test here, before file[0] is read.
  ASSERT_EQ(file.size(), 1 + 2 * kRecordSize);
  EXPECT_EQ(file[0], kEncryptedMarker);
  EXPECT_EQ(file.substr(1), Enciphered(ImageOf(table), "secret"));
  // An empty table still writes its placeholder, so the file is 1 + 5136 = 5137 bytes.
  EXPECT_EQ(FormatEncryptedDatabase(NotesTable::Empty(), "k").size(), 5137u);
}

TEST(EncryptedForm, LoadGivesBackEveryRecordByteForByte) {
  NotesTable table = TableOf({MakeNote(" lead", "Work", "a\r\nb"), MakeNote("B", "", "")});
  // Record(1) is the first note of the plain text, index 0 being the placeholder. The parsed table
  // is a temporary that lives to the end of this statement, long enough for Append to take the
  // record.
  table.Append(ParsePlainDatabase("-\r\n++--;;\r\nplain\r\nc\r\nd\r\n1\r\nt").Record(1));
  const std::string file = FormatEncryptedDatabase(table, "pw");
  auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), "pw", false);
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(ImageOf(loaded.Value()), ImageOf(table));
}

// Exact halves come out odd: 0.5 and 1.5 records count as 1, 2.5 and 3.5 as 3. What lands on an
// even number is the index of the last record, counted from 0. One byte either side of a half
// rounds the usual way: 5136 + 2567 gives 1 and 5136 + 2569 gives 2.
TEST(EncryptedForm, RecordCountRoundsAHalfRecordToEven) {
  struct Case {
    std::uint64_t size;
    std::size_t records;
  } cases[] = {
      {0, 0},
      {2567, 0},
      {2568, 1},
      {5136, 1},
      {5136 + 2567, 1},
      {5136 + 2568, 1},
      {5136 + 2569, 2},
      {2 * 5136 + 2568, 3},
      {3 * 5136 + 2568, 3},
      {10 * 5136, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(EncryptedRecordCount(c.size), c.records) << c.size;
}

TEST(EncryptedForm, RecordCutShortIsFilledWithSpaces) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  const std::string file = FormatEncryptedDatabase(table, "pw");
  const std::size_t kept = kRecordSize + 3000;  // the note is cut inside its text
  // 8136 bytes are 1.58 records, past the half at 7704, so the cut note still counts and its last
  // 2136 bytes have to be spaces.
  auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1, kept), "pw", false);
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  ASSERT_EQ(loaded.Value().Count(), 2u);
  const std::string note = RecordBytes(loaded.Value(), 1);
  EXPECT_EQ(note.substr(0, 3000), RecordBytes(table, 1).substr(0, 3000));
  EXPECT_EQ(note.substr(3000), std::string(kRecordSize - 3000, ' '));

  // 7136 bytes are 1.39 records, which rounds down: the 2000 bytes of the note are given up and
  // the placeholder alone is left.
  auto dropped =
      DecodeEncryptedDatabase(std::string_view(file).substr(1, kRecordSize + 2000), "pw", false);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped.Value().Count(), 1u);
}

TEST(EncryptedForm, TooShortForOneRecordIsDamaged) {
  // 2567 bytes are one short of half a record and count as none. The last argument is true here to
  // show that opening anyway does not get past this check.
  auto loaded = DecodeEncryptedDatabase(std::string(2567, 'x'), "pw", true);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged);
}

// Databases as this program writes them: notes made here, notes read from the plain form
// (NUL bytes in Node, anything in the fields a foreign file filled), the placeholder alone,
// and a note once cut short by a damaged file.
std::vector<std::pair<const char*, NotesTable>> Fixtures() {
  std::vector<std::pair<const char*, NotesTable>> fixtures;
  fixtures.emplace_back("placeholder only", NotesTable::Empty());
  fixtures.emplace_back("made here",
                        TableOf({MakeNote("Alpha", "Work", "one\r\ntwo"),
                                 MakeNote("Beta", "Home", "", "2013-02-03 09:05:07", "-")}));
  fixtures.emplace_back("read from plain",
                        ParsePlainDatabase("-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\nAlpha\r\nWork\r\n"
                                           "2012-01-10 10:29:00\r\n1\r\nbody\r\n++--;;\r\n"
                                           "\x01odd\r\n\xff\r\nnot a date\r\n\r\n"));
  fixtures.emplace_back("one plain note", ParsePlainDatabase("x\r\ny\r\nz\r\n1\r\n"));
  fixtures.emplace_back("plain notes with foreign view marks",
                        ParsePlainDatabase("-\r\n-\r\n-\r\n0\r\n-\r\n++--;;\r\nA\r\nW\r\n"
                                           "2012-01-10 10:29:00\r\nyes\r\nbody\r\n++--;;\r\n"
                                           "B\r\n\r\n\r\n\x07\r\n++--;;\r\nC\r\n\r\n\r\n\xff"));
  NotesTable cut = TableOf({MakeNote("Alpha", "Work", "t")});
  const std::string file = FormatEncryptedDatabase(cut, "k");
  fixtures.emplace_back(
      "cut inside a note's node once",
      DecodeEncryptedDatabase(std::string_view(file).substr(1, kRecordSize + 125), "k", false)
          .Value());
  return fixtures;
}

// A plain file may hold anything in a note's fourth line; the view mark it gives never makes
// the encrypted file that the program writes from it look like a wrong password.
TEST(WrongPassword, PlainNotesWithAnyViewMarkPass) {
  std::vector<std::string> fourth_lines = {"", "1", "-", "yes", " 1"};
  // The count constructor makes a one-character line of byte 0 too, which a C string literal would
  // lose.
  for (int byte = 0; byte < 256; ++byte) fourth_lines.emplace_back(1, static_cast<char>(byte));
  for (const std::string& line : fourth_lines) {
    // The line under test stands in three places: the placeholder's fourth field, Alpha's, and
    // Beta's, where it also ends the file with no line break after it.
    NotesTable table = ParsePlainDatabase("-\r\n-\r\n-\r\n" + line +
                                          "\r\n-\r\n++--;;\r\nAlpha\r\nWork\r\nwhenever\r\n" +
                                          line + "\r\nbody\r\n++--;;\r\nBeta\r\n\r\n\r\n" + line);
    table.Append(MakeNote("Made here", "Work", "t", "2013-02-03 09:05:07", "-"));
    const std::string file = FormatEncryptedDatabase(table, "pw");
    auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), "pw", false);
    EXPECT_TRUE(loaded) << "fourth line " << ::testing::PrintToString(line);
  }
}

TEST(WrongPassword, RightPasswordAlwaysPasses) {
  for (auto& [label, table] : Fixtures()) {
    // The third key has 35 characters, more than the 15 bytes of Node can meet; the right password
    // has to pass all the same.
    for (std::string_view key : {"a", "secret", "a much longer pass phrase than most"}) {
      const std::string file = FormatEncryptedDatabase(table, key);
      auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), key, false);
      EXPECT_TRUE(loaded) << label << " with " << key;
    }
  }
}

// Every password one slip of a finger away: one character replaced, added or left out.
std::vector<std::string> Typos(const std::string& password) {
  std::vector<std::string> typos;
  for (std::size_t at = 0; at <= password.size(); ++at) {
    if (at < password.size()) {
      typos.push_back(password.substr(0, at) + password.substr(at + 1));
    }
    // From space to tilde there are 95 characters. For "k" the loops give 1 removal, 190
    // insertions and 94 replacements, 285 typos in all; repeats such as "kk", made at both
    // positions, stay in the list.
    for (char c = ' '; c <= '~'; ++c) {
      typos.push_back(password.substr(0, at) + c + password.substr(at));
      if (at < password.size() && c != password[at]) {
        std::string replaced = password;
        replaced[at] = c;
        typos.push_back(replaced);
      }
    }
  }
  return typos;
}

// Node is 15 bytes wide, so in every record it meets each byte of a key of up to 15
// characters: a slip in such a password always shows there.
TEST(WrongPassword, EveryOneCharacterTypoIsCaught) {
  const std::string passwords[] = {
      "k", "pw", "Secret1", "kitten!", "correct horse", "aaaaaaaaaaaaaaa"};
  for (auto& [label, table] : Fixtures()) {
    const std::string image = ImageOf(table);
    for (const std::string& password : passwords) {
      const std::string file = FormatEncryptedDatabase(table, password);
      for (const std::string& typo : Typos(password)) {
        // Leaving out the one character of "k" gives an empty typo, and adding one to the fifteen
        // letters gives sixteen, where a slip need no longer show in Node.
        if (typo.empty() || typo.size() > NoteRecord::kNodeWidth) continue;
        auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), typo, false);
        // A typo that happens to give the same key stream reads the notes right.
        if (Enciphered(std::string_view(file).substr(1), typo) == image) continue;
        ASSERT_FALSE(loaded) << label << ": " << password << " typed as " << typo;
        EXPECT_EQ(loaded.GetError().kind, ErrorKind::WrongPassword);
      }
    }
  }
}

TEST(WrongPassword, OpenAnywayHandsBackWhatTheKeyGives) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  const std::string file = FormatEncryptedDatabase(table, "right");
  auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), "wrong", true);
  ASSERT_TRUE(loaded);
  // Enciphering the file's bytes once more is how they are read: with the same key the cipher
  // undoes itself. Decoding with "wrong" therefore has to equal enciphering with "wrong".
  EXPECT_EQ(ImageOf(loaded.Value()), Enciphered(std::string_view(file).substr(1), "wrong"));
}

}  // namespace
}  // namespace vellumkit
