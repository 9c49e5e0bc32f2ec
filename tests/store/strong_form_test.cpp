#include "store/strong_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "store/plain_form.h"
#include "support/notes.h"
#include "support/strong_file.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::ImageOf;
using testing::MakeNote;
using testing::OpenVersion2;
using testing::PutLittleEndian;
using testing::Resealed;
using testing::SealVersion2;
using testing::TableOf;
using testing::Version1File;
using testing::Version2Content;

// Records holding every byte value, NUL, CR, LF and 0x07 included, differently in each.
NotesTable AwkwardTable(std::size_t notes) {
  NotesTable table = NotesTable::Empty();
  for (std::size_t i = 0; i < notes; ++i) {
    NoteRecord record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t b = 0; b < kRecordSize; ++b) bytes[b] = static_cast<unsigned char>(b * 7 + i);
    table.Append(record);
  }
  return table;
}

// Notes that take 4096 bytes each in version 2: 16 fill a chunk, 32 a segment.
NotesTable NotesOf4096Bytes(std::size_t count) {
  NotesTable table;
  for (std::size_t i = 0; i < count; ++i) {
    NoteRecord record;
    std::memset(&record, 'a' + static_cast<int>(i % 26), sizeof record);
    AssignField(record.Text, std::string(4096 - kStrongNoteLeadSize - 135, 'x'));
    AssignField(record.InView, "1");
    table.Append(record);
  }
  return table;
}

KdfParameters Parameters(KdfLimits limits) { return {limits, {1, 2, 3, 4, 5, 6, 7, 8}}; }

// A key as a save makes one, without the cost of Argon2id; the tests that need the real
// derivation make their own.
const StrongKey& TestKey() {
  static const StrongKey key =
      StrongKey::FromMaterial(Parameters(kStrongSaveLimits), std::string(64, 'k'));
  return key;
}

// The key of TestKey, counting how often it is asked for.
struct CountingKey {
  int asked = 0;
  StrongKeySource Source() {
    return [this](const KdfParameters& parameters) {
      ++asked;
      return KnownKey(TestKey())(parameters);
    };
  }
};

constexpr int kVersions[] = {1, 2};

// The table in a file of either version under `key`.
std::string FileOf(int version, const NotesTable& table, const StrongKey& key = TestKey()) {
  return version == 1 ? Version1File(table, key) : FormatStrongDatabase(table, key);
}

std::size_t HeaderSize(int version) {
  return version == 1 ? kStrongV1Layout.size : kStrongV2Layout.size;
}

// The byte at which chunk `k` (from 0) starts; in version 2 a segment's secretstream header
// stands before its first chunk.
std::size_t ChunkStart(int version, std::size_t k) {
  const std::size_t before = k * (kStrongChunkSize + kStrongChunkOverhead);
  if (version == 1) return HeaderSize(1) + before;
  return HeaderSize(2) + (k / kStrongSegmentChunks + 1) * kStrongStreamHeaderSize + before;
}

std::string Label(int version, const std::string& what) {
  return "version " + std::to_string(version) + ", " + what;
}

void ExpectDamaged(const std::string& file, const std::string& label) {
  auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
  ASSERT_FALSE(loaded) << label;
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged)
      << label << ": " << loaded.GetError().message;
}

// One record, part of a chunk, just over a chunk, and many chunks and segments.
TEST(StrongForm, EveryRecordComesBackByteForByte) {
  for (int version : kVersions) {
    for (std::size_t notes : {0, 1, 12, 4095}) {
      const NotesTable table = AwkwardTable(notes);
      const std::string file = FileOf(version, table);
      const std::string label = Label(version, std::to_string(notes) + " notes");
      EXPECT_TRUE(file.starts_with(kStrongMagic));
      if (version == 1) {
        EXPECT_EQ(file.size(), StrongV1FileSize(table.Count())) << label;
        EXPECT_EQ(StrongV1RecordCount(file.size()), table.Count()) << label;
      } else {
        EXPECT_EQ(file.size(), StrongFileSize(StrongContentSize(table))) << label;
      }
      auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
      ASSERT_TRUE(loaded) << label << ": " << loaded.GetError().message;
      EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(table)) << label;
      EXPECT_EQ(loaded.Value().version, version) << label;
      EXPECT_EQ(loaded.Value().notes.TextCodePage(), CodePage::Windows1252) << label;
    }
  }
}

// The content pinned down byte for byte: what files of version 2 hold for as long as they are
// kept.
TEST(StrongForm, TheNotesAreEncipheredAsTheTableKeepsThem) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "two\r\nlines  "),
                                    MakeNote(" Beta", "", "", "2013-02-03 09:05:07", "")});
  const std::string content = std::string("\x01\x01\x01\x01\x01\x00-", 7) + "-----" +
                              std::string("\x05\x04\x13\x01\x0a\x00", 6) + "1" + "Alpha" + "Work" +
                              "2012-01-10 10:29:00" + "-" + "two\r\nlines" +
                              std::string("\x05\x00\x13\x01\x00\x00", 6) + " " + " Beta" +
                              "2013-02-03 09:05:07" + "-";
  EXPECT_EQ(Version2Content(table), content);
  EXPECT_EQ(StrongContentSize(table), content.size());

  const std::string file = FormatStrongDatabase(table, TestKey());
  EXPECT_EQ(file.size(),
            kStrongV2Layout.size + kStrongStreamHeaderSize + content.size() + kStrongChunkOverhead);
  EXPECT_EQ(file[9], 2);                                        // version
  EXPECT_EQ(file.substr(39, 2), "\xE4\x04");                    // Windows-1252
  EXPECT_EQ(file.substr(41, 4), std::string("\x03\0\0\0", 4));  // notes
  std::string size;
  PutLittleEndian(size, content.size(), 8);
  EXPECT_EQ(file.substr(45, 8), size);
  EXPECT_EQ(OpenVersion2(file, TestKey(), content.size()), content);

  // And what a writer of its own makes of that content reads back as the same notes.
  auto loaded = DecodeStrongDatabase(SealVersion2(TestKey(), content, 3), KnownKey(TestKey()));
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(table));
}

// Notes that end exactly where a chunk or a segment ends, or just after.
TEST(StrongForm, NotesEndingAtAChunkOrSegmentEndComeBack) {
  for (std::size_t notes : {16, 17, 32, 33, 64}) {
    const NotesTable table = NotesOf4096Bytes(notes);
    ASSERT_EQ(StrongContentSize(table), notes * 4096);
    const std::string file = FormatStrongDatabase(table, TestKey());
    EXPECT_EQ(file.size(), StrongFileSize(notes * 4096)) << notes;
    auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
    ASSERT_TRUE(loaded) << notes << " notes: " << loaded.GetError().message;
    EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(table)) << notes << " notes";
  }
}

TEST(StrongForm, EverySaveHasItsOwnSaltAndTheHeaderNamesTheLimits) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "pass phrase inside")});
  auto first = StrongKey::ForNewSave("pass phrase");
  auto second = StrongKey::ForNewSave("pass phrase");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Value().Parameters().salt, second.Value().Parameters().salt);
  const std::string file = FormatStrongDatabase(table, first.Value());
  const std::string again = FormatStrongDatabase(table, second.Value());
  EXPECT_EQ(file.substr(0, 23), again.substr(0, 23));
  EXPECT_EQ(file.substr(9, 14), std::string("\x02\x02\x03\0\0\0\0\0\0\x08\0\0\0\0", 14));
  const auto& salt = first.Value().Parameters().salt;
  EXPECT_EQ(file.substr(23, 16), std::string(salt.begin(), salt.end()));
  EXPECT_EQ(file.find("pass phrase"), std::string::npos);
  EXPECT_EQ(file.find("Alpha"), std::string::npos);

  auto loaded = DecodeStrongDatabase(file, KeyOfPassword("pass phrase"));
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(table));
}

// A changed header is found before any key is derived; a changed note needs the key, and
// fails its chunk. Never is either taken for a wrong password.
TEST(StrongForm, EveryChangedByteIsDamage) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  for (int version : kVersions) {
    const std::string file = FileOf(version, table);
    CountingKey key;
    for (std::size_t at = 0; at < file.size(); ++at) {
      for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::string changed = file;
        changed[at] = static_cast<char>(changed[at] ^ flip);
        key.asked = 0;
        auto loaded = DecodeStrongDatabase(changed, key.Source());
        const std::string label = Label(version, "byte " + std::to_string(at));
        ASSERT_FALSE(loaded) << label;
        ASSERT_EQ(loaded.GetError().kind, ErrorKind::Damaged)
            << label << ": " << loaded.GetError().message;
        ASSERT_EQ(key.asked, at < HeaderSize(version) ? 0 : 1) << label;
      }
    }
  }
}

TEST(StrongForm, CutOrAddedBytesAreDamage) {
  for (int version : kVersions) {
    const std::string file = FileOf(version, AwkwardTable(29));
    ASSERT_GT(file.size(), ChunkStart(version, 2));  // three chunks; in version 2, two segments
    const auto cut_to = [&](std::size_t length) {
      ExpectDamaged(file.substr(0, length), Label(version, "cut to " + std::to_string(length)));
    };
    for (std::size_t length = 0; length <= ChunkStart(version, 0) + kStrongChunkOverhead + 1;
         ++length) {
      cut_to(length);
    }
    for (std::size_t k = 1; k <= 2; ++k) {
      for (std::size_t at :
           {ChunkStart(version, k) - 1, ChunkStart(version, k), ChunkStart(version, k) + 1}) {
        cut_to(at);
      }
    }
    cut_to(file.size() - 1);
    const std::string last_chunk = file.substr(ChunkStart(version, 2));
    for (const std::string& added : {std::string(1, '\0'), std::string(kStrongChunkOverhead, 'x'),
                                     std::string(kRecordSize, ' '), last_chunk}) {
      ExpectDamaged(file + added, Label(version, std::to_string(added.size()) + " bytes added"));
    }
    // The two full chunks: of the one stream, or of the first segment.
    const std::size_t first = ChunkStart(version, 0), second = ChunkStart(version, 1);
    const std::size_t third = version == 1 ? ChunkStart(1, 2) : second + (second - first);
    const std::string swapped = file.substr(0, first) + file.substr(second, third - second) +
                                file.substr(first, second - first) + file.substr(third);
    ASSERT_EQ(swapped.size(), file.size());
    ExpectDamaged(swapped, Label(version, "chunks swapped"));
    ExpectDamaged(file.substr(0, second) + file.substr(third), Label(version, "a chunk left out"));
  }
}

// Two segments that each end where a note ends would read as notes in either order: only its
// number keeps each in its place.
TEST(StrongForm, SegmentsOutOfTheirPlaceAreDamage) {
  const std::string file = FormatStrongDatabase(NotesOf4096Bytes(64), TestKey());
  const std::size_t segment = kStrongStreamHeaderSize + StrongStreamSize(kStrongSegmentSize);
  ASSERT_EQ(file.size(), kStrongV2Layout.size + 2 * segment);
  const std::string header = file.substr(0, kStrongV2Layout.size);
  const std::string first = file.substr(kStrongV2Layout.size, segment);
  const std::string second = file.substr(kStrongV2Layout.size + segment);
  ExpectDamaged(header + second + first, "segments swapped");
  ExpectDamaged(header + first + first, "a segment twice");

  // Enough segments for threads to decipher them: the damage they find is told as well.
  const std::string many = FormatStrongDatabase(NotesOf4096Bytes(32 * 12), TestKey());
  ASSERT_EQ(many.size(), kStrongV2Layout.size + 12 * segment);
  const auto at = [&](std::size_t k) { return kStrongV2Layout.size + k * segment; };
  ExpectDamaged(many.substr(0, at(5)) + many.substr(at(6), segment) + many.substr(at(5), segment) +
                    many.substr(at(7)),
                "segments 5 and 6 swapped");
  for (std::size_t k : {0, 10, 11}) {
    std::string changed = many;
    const std::size_t chunk = at(k) + kStrongStreamHeaderSize;  // the segment's first
    changed[chunk + 100] ^= 0x20;
    auto loaded = DecodeStrongDatabase(changed, KnownKey(TestKey()));
    ASSERT_FALSE(loaded) << "segment " << k;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged) << "segment " << k;
    EXPECT_NE(loaded.GetError().message.find("bytes from " + std::to_string(chunk) + " on"),
              std::string::npos)
        << loaded.GetError().message;
  }
}

// A file cut where a chunk or a segment ends has a size that no header of version 2 names with
// it, so the key is never asked for. In version 1 the size alone cannot tell.
TEST(StrongForm, CutAtAChunkOrSegmentEndIsFoundBeforeTheKey) {
  const std::string file = FormatStrongDatabase(AwkwardTable(29), TestKey());
  for (std::size_t at :
       {ChunkStart(2, 1), ChunkStart(2, 2) - kStrongStreamHeaderSize, ChunkStart(2, 2)}) {
    CountingKey key;
    auto loaded = DecodeStrongDatabase(file.substr(0, at), key.Source());
    ASSERT_FALSE(loaded) << at;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged) << at;
    EXPECT_EQ(key.asked, 0) << at;
  }
}

// A cut after chunk 321 leaves exactly 4096 records, a size some save could give: only the
// missing final tag tells.
TEST(StrongForm, CutOfVersion1ThatLeavesWholeRecordsIsCaughtByTheFinalTag) {
  const std::string file = Version1File(AwkwardTable(4100), TestKey());
  const std::string cut = file.substr(0, ChunkStart(1, 321));
  ASSERT_EQ(StrongV1RecordCount(cut.size()), 4096u);
  auto loaded = DecodeStrongDatabase(cut, KnownKey(TestKey()));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged);
  EXPECT_NE(loaded.GetError().message.find("cut short"), std::string::npos);
}

TEST(StrongForm, RecordCountOfVersion1FollowsFromTheSize) {
  const std::size_t header = kStrongV1Layout.size;
  const struct {
    std::uint64_t size;
    std::optional<std::size_t> records;
  } cases[] = {
      {0, std::nullopt},
      {header, std::nullopt},
      {header + kStrongChunkOverhead, std::nullopt},
      {header + kStrongChunkOverhead + 1, std::nullopt},  // one byte of records
      {StrongV1FileSize(1), 1},
      {StrongV1FileSize(1) + 1, std::nullopt},
      {StrongV1FileSize(1) - 1, std::nullopt},
      {StrongV1FileSize(13), 13},
      {StrongV1FileSize(4096), 4096},  // the last chunk full
      {StrongV1FileSize(4097), 4097},
      {StrongV1FileSize(4096) + kStrongChunkOverhead, std::nullopt},  // an empty chunk
  };
  for (const auto& c : cases) EXPECT_EQ(StrongV1RecordCount(c.size), c.records) << c.size;
}

// What a header of version 2 says of its notes is checked against what notes can be before
// the key is asked for: a header made up, checksum and all, costs no derivation.
TEST(StrongForm, HeaderThatNoNotesFitAreRefusedBeforeTheKey) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  const std::string file = FormatStrongDatabase(table, TestKey());
  const std::uint64_t content = StrongContentSize(table);
  const auto set = [](std::string& changed, std::size_t at, std::uint64_t value,
                      std::size_t bytes) {
    std::string number;
    PutLittleEndian(number, value, bytes);
    changed.replace(at, bytes, number);
  };
  const auto with = [&](std::size_t at, std::uint64_t value, std::size_t bytes) {
    std::string changed = file;
    set(changed, at, value, bytes);
    return Resealed(changed);
  };
  // A million notes and one, with bytes for them in a file of the size those bytes give.
  constexpr std::uint64_t kTooMany = kMaxDatabaseRecords + 1;
  std::string too_many = file;
  set(too_many, 41, kTooMany, 4);
  set(too_many, 45, kTooMany * kStrongNoteLeadSize, 8);
  too_many = Resealed(too_many);
  too_many.resize(StrongFileSize(kTooMany * kStrongNoteLeadSize), '\0');
  const struct {
    const char* label;
    std::string file;
    ErrorKind kind;
    const char* said;
  } cases[] = {
      {"no notes", with(41, 0, 4), ErrorKind::Damaged, "a size they cannot have"},
      {"fewer bytes than the notes' lengths", with(41, content / kStrongNoteLeadSize + 1, 4),
       ErrorKind::Damaged, "a size they cannot have"},
      {"more bytes than full notes", with(45, 2 * kStrongNoteMostSize + 1, 8), ErrorKind::Damaged,
       "a size they cannot have"},
      {"other bytes than the file holds", with(45, content + 1, 8), ErrorKind::Damaged,
       "cut short, or bytes were added"},
      {"code page 1253", with(39, 1253, 2), ErrorKind::Damaged, "code page"},
      {"code page 0", with(39, 0, 2), ErrorKind::Damaged, "code page"},
      {"more notes than a database may have", too_many, ErrorKind::TooLarge, "more notes than"},
  };
  for (const auto& c : cases) {
    CountingKey key;
    auto loaded = DecodeStrongDatabase(c.file, key.Source());
    ASSERT_FALSE(loaded) << c.label;
    EXPECT_EQ(loaded.GetError().kind, c.kind) << c.label << ": " << loaded.GetError().message;
    EXPECT_NE(loaded.GetError().message.find(c.said), std::string::npos)
        << c.label << ": " << loaded.GetError().message;
    EXPECT_EQ(key.asked, 0) << c.label;
  }
}

// Typed with a slip of the finger, or not at all: refused, and told apart from damage. The
// file is made with the least limits accepted, which keeps each derivation short.
TEST(StrongForm, WrongPasswordsAreRefused) {
  const std::string password = "Secret1";
  auto key = StrongKey::Derive(password, Parameters(kStrongLeastLimits));
  ASSERT_TRUE(key);
  const std::string file =
      FormatStrongDatabase(TableOf({MakeNote("Alpha", "Work", "text")}), key.Value());
  std::vector<std::string> wrong = {"",         "secret1",   "SECRET1",  "Secret1 ",
                                    " Secret1", "Secret1\n", "Secret12", "Secret2"};
  for (std::size_t at = 0; at < password.size(); ++at) {
    wrong.push_back(password.substr(0, at) + password.substr(at + 1));
    std::string replaced = password;
    replaced[at] = static_cast<char>(replaced[at] + 1);
    wrong.push_back(replaced);
  }
  for (const std::string& typo : wrong) {
    auto loaded = DecodeStrongDatabase(file, KeyOfPassword(typo));
    ASSERT_FALSE(loaded) << typo;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::WrongPassword) << typo;
  }
  EXPECT_TRUE(DecodeStrongDatabase(file, KeyOfPassword(password)));
}

// A file that an earlier version of the program saved, with the password "version one":
// the placeholder and two notes read from this plain text.
TEST(StrongForm, AFileThatAnEarlierVersionSavedOpensAndSavesInTheCurrentVersion) {
  const std::string file =
      testing::ReadFileBytes(std::string(VELLUMKIT_STORE_TEST_DATA) + "/strong-version-1.bin");
  const NotesTable expected = ParsePlainDatabase(
      "-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\nAlpha\r\nWork\r\n2012-01-10 10:29:00\r\n1\r\nfirst "
      "line\r\nsecond line\r\n++--;;\r\nB\xE9ta\r\nHome\r\n2013-02-03 09:05:07\r\n-\r\nEvent: "
      "2013-02-04 dentist");
  ASSERT_EQ(file.size(), StrongV1FileSize(3));
  for (const char* typo : {"Version one", "version one ", ""}) {
    auto loaded = DecodeStrongDatabase(file, KeyOfPassword(typo));
    ASSERT_FALSE(loaded) << typo;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::WrongPassword) << typo;
  }
  std::string changed = file;
  changed[file.size() / 2] ^= 0x10;
  auto damaged = DecodeStrongDatabase(changed, KeyOfPassword("version one"));
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.GetError().kind, ErrorKind::Damaged);

  auto loaded = DecodeStrongDatabase(file, KeyOfPassword("version one"));
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(loaded.Value().version, 1);
  EXPECT_EQ(loaded.Value().notes.TextCodePage(), CodePage::Windows1252);
  EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(expected));
  const std::string saved = FormatStrongDatabase(loaded.Value().notes, TestKey());
  EXPECT_EQ(saved[9], kStrongVersion);
  EXPECT_LT(saved.size(), file.size() / 20);
  auto again = DecodeStrongDatabase(saved, KnownKey(TestKey()));
  ASSERT_TRUE(again) << again.GetError().message;
  EXPECT_EQ(ImageOf(again.Value().notes), ImageOf(expected));
}

// A header may ask for any limits; obeying absurd ones would take all the memory and time
// there is before the password could even be checked.
TEST(StrongForm, LimitsOutsideTheAcceptedRangeAreRefusedUnobeyed) {
  constexpr std::uint64_t kMiB = 1u << 20;
  const struct {
    KdfLimits limits;
    bool accepted;
  } cases[] = {
      {kStrongLeastLimits, true},
      {kStrongMostLimits, true},
      {kStrongSaveLimits, true},
      {{1, 64 * kMiB}, false},
      {{2, 64 * kMiB - 1024}, false},
      {{2, 8 * kMiB}, false},
      {{5, 64 * kMiB}, false},
      {{2, 1024 * kMiB + 1024}, false},
      {{0, 0}, false},
      {{3, std::uint64_t{1} << 40}, false},
      {{std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint64_t>::max()},
       false},
  };
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  for (int version : kVersions) {
    for (const auto& c : cases) {
      const StrongKey key = StrongKey::FromMaterial(Parameters(c.limits), std::string(64, 'k'));
      int asked = 0;
      const StrongKeySource source = [&](const KdfParameters& parameters) {
        ++asked;
        return KnownKey(key)(parameters);
      };
      auto loaded = DecodeStrongDatabase(FileOf(version, table, key), source);
      const std::string label = Label(version, std::to_string(c.limits.passes) + " passes over " +
                                                   std::to_string(c.limits.memory) + " bytes");
      EXPECT_EQ(loaded.Ok(), c.accepted) << label;
      EXPECT_EQ(asked, c.accepted ? 1 : 0) << label;
      if (!c.accepted) {
        EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged) << label;
        EXPECT_NE(loaded.GetError().message.find("asks for a key derivation"), std::string::npos);
      }
    }
  }
}

// What the checksum cannot tell: a header rewritten on purpose. A version, a derivation or a
// code page this program does not know is refused; other fields make a key that does not
// fit, as if the password were another.
TEST(StrongForm, HeaderRewrittenOnPurposeNeverOpens) {
  const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
  const struct {
    int version;
    std::size_t at;
    ErrorKind kind;
    const char* said;
  } cases[] = {
      {2, 9, ErrorKind::Damaged, "newer version"},
      {2, 10, ErrorKind::Damaged, "does not know"},
      {2, 23, ErrorKind::WrongPassword, "Wrong password?"},  // the salt
      {2, 39, ErrorKind::Damaged, "code page"},
      {2, 41, ErrorKind::WrongPassword, "Wrong password?"},  // one note more
      {2, 53, ErrorKind::WrongPassword, "Wrong password?"},  // the key check
      {1, 9, ErrorKind::Damaged, "is damaged"},              // read as a header of version 2
      {1, 10, ErrorKind::Damaged, "does not know"},
      {1, 23, ErrorKind::WrongPassword, "Wrong password?"},
      {1, 39, ErrorKind::WrongPassword, "Wrong password?"},  // the secretstream header
      {1, 63, ErrorKind::WrongPassword, "Wrong password?"},  // the key check
  };
  for (const auto& c : cases) {
    std::string changed = FileOf(c.version, table);
    changed[c.at] = static_cast<char>(changed[c.at] + 1);
    auto loaded = DecodeStrongDatabase(Resealed(changed), KnownKey(TestKey()));
    const std::string label = Label(c.version, "byte " + std::to_string(c.at));
    ASSERT_FALSE(loaded) << label;
    EXPECT_EQ(loaded.GetError().kind, c.kind) << label;
    EXPECT_NE(loaded.GetError().message.find(c.said), std::string::npos)
        << label << ": " << loaded.GetError().message;
  }
  std::string newer = FormatStrongDatabase(table, TestKey());
  newer[9] = 3;
  EXPECT_NE(
      DecodeStrongDatabase(newer, KnownKey(TestKey())).GetError().message.find("newer version"),
      std::string::npos);
}

// A file names its notes' code page in its authenticated header, and the load gives it to the
// notes.
TEST(StrongForm, TheCodePageOfTheHeaderComesWithTheNotes) {
  const NotesTable table = TableOf({MakeNote("Caf\xC3\xA9", "Work", "text")});
  for (const auto& [number, code_page] :
       {std::pair{1252, CodePage::Windows1252}, std::pair{65001, CodePage::Utf8}}) {
    auto loaded =
        DecodeStrongDatabase(SealVersion2(TestKey(), Version2Content(table), table.Count(),
                                          static_cast<std::uint16_t>(number)),
                             KnownKey(TestKey()));
    ASSERT_TRUE(loaded) << number << ": " << loaded.GetError().message;
    EXPECT_EQ(loaded.Value().notes.TextCodePage(), code_page) << number;
    EXPECT_EQ(ImageOf(loaded.Value().notes), ImageOf(table)) << number;
  }
  // A save writes the table's code page there.
  for (const CodePage code_page : {CodePage::Windows1252, CodePage::Utf8}) {
    NotesTable saved = table;
    saved.SetTextCodePage(code_page);
    const std::string file = FormatStrongDatabase(saved, TestKey());
    const auto number = static_cast<std::uint16_t>(code_page);
    EXPECT_EQ(file.substr(39, 2),
              std::string({static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)}));
    auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().notes.TextCodePage(), code_page);
  }
}

// Notes that authenticate but do not read right: what no save writes, as a writer with a fault
// or a file made up with the key would give.
TEST(StrongForm, NotesThatDoNotReadRightAreDamage) {
  const std::string dash(std::string("\x01\x01\x01\x01\x01\x00-", 7) + "-----");
  const std::string long_name =
      std::string("\x33\x00\x00\x00\x00\x00\x31", 7) + std::string(51, 'n');
  const std::string long_text =
      std::string("\x00\x00\x00\x00\x89\x13\x31", 7) + std::string(5001, 't');
  const struct {
    const char* label;
    std::string content;
    std::size_t notes;
    const char* said;
  } cases[] = {
      {"a name longer than its field", dash + long_name, 2, "longer than a note's"},
      {"a text longer than its field", dash + long_text, 2, "longer than a note's"},
      {"fewer notes than the header says", dash + dash, 3, "do not end where"},
      {"more notes than the header says", dash + dash + dash, 2, "more notes than"},
      {"bytes after the last note", dash + dash + "\x01\x01\x01", 2, "do not end where"},
      {"the last note cut short", dash + dash.substr(0, 10), 2, "do not end where"},
  };
  for (const auto& c : cases) {
    CountingKey key;
    auto loaded = DecodeStrongDatabase(SealVersion2(TestKey(), c.content, c.notes), key.Source());
    ASSERT_FALSE(loaded) << c.label;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged) << c.label;
    EXPECT_NE(loaded.GetError().message.find(c.said), std::string::npos)
        << c.label << ": " << loaded.GetError().message;
    EXPECT_EQ(key.asked, 1) << c.label;
  }
}

TEST(StrongForm, TableThatDoesNotFitIntoMemoryIsAnError) {
  for (int version : kVersions) {
    const std::string file = FileOf(version, AwkwardTable(300));
    auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()),
                                       [](std::size_t bytes) { return bytes < 1'000'000; });
    ASSERT_FALSE(loaded) << version;
    EXPECT_EQ(loaded.GetError().kind, ErrorKind::OutOfMemory) << version;
  }
}

}  // namespace
}  // namespace vellumkit
