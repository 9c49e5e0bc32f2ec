#include "store/strong_form.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <limits>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::ImageOf;
using testing::MakeNote;
using testing::TableOf;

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

// The byte at which chunk `k` (from 0) starts.
std::size_t ChunkStart(std::size_t k) {
  return kStrongHeaderSize + k * (kStrongChunkSize + kStrongChunkOverhead);
}

// The checksum made again over a header changed on purpose.
std::string Resealed(std::string file) {
  auto* bytes = reinterpret_cast<unsigned char*>(file.data());
  crypto_generichash(bytes + kStrongHeaderSize - 16, 16, bytes, kStrongHeaderSize - 16, nullptr, 0);
  return file;
}

void ExpectDamaged(const std::string& file, const std::string& label) {
  auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
  ASSERT_FALSE(loaded) << label;
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged)
      << label << ": " << loaded.GetError().message;
}

// One record, part of a chunk, just over a chunk, and 321 chunks exactly full.
TEST(StrongForm, EveryRecordComesBackByteForByte) {
  for (std::size_t notes : {0, 1, 12, 4095}) {
    const NotesTable table = AwkwardTable(notes);
    const std::string file = FormatStrongDatabase(table, TestKey());
    EXPECT_TRUE(file.starts_with(kStrongMagic));
    EXPECT_EQ(file.size(), StrongFileSize(table.Count()));
    EXPECT_EQ(StrongRecordCount(file.size()), table.Count());
    auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
    ASSERT_TRUE(loaded) << notes << " notes: " << loaded.GetError().message;
    EXPECT_EQ(ImageOf(loaded.Value()), ImageOf(table)) << notes << " notes";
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
  EXPECT_EQ(file.substr(9, 14), std::string("\x01\x02\x03\0\0\0\0\0\0\x08\0\0\0\0", 14));
  const auto& salt = first.Value().Parameters().salt;
  EXPECT_EQ(file.substr(23, 16), std::string(salt.begin(), salt.end()));
  EXPECT_EQ(file.find("pass phrase"), std::string::npos);
  EXPECT_EQ(file.find("Alpha"), std::string::npos);

  auto loaded = DecodeStrongDatabase(file, KeyOfPassword("pass phrase"));
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(ImageOf(loaded.Value()), ImageOf(table));
}

// A changed header is found before any key is derived; a changed record needs the key, and
// fails its chunk. Never is either taken for a wrong password.
TEST(StrongForm, EveryChangedByteIsDamage) {
  const std::string file =
      FormatStrongDatabase(TableOf({MakeNote("Alpha", "Work", "text")}), TestKey());
  CountingKey key;
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string changed = file;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      key.asked = 0;
      auto loaded = DecodeStrongDatabase(changed, key.Source());
      ASSERT_FALSE(loaded) << "byte " << at;
      ASSERT_EQ(loaded.GetError().kind, ErrorKind::Damaged)
          << "byte " << at << ": " << loaded.GetError().message;
      ASSERT_EQ(key.asked, at < kStrongHeaderSize ? 0 : 1) << "byte " << at;
    }
  }
}

TEST(StrongForm, CutOrAddedBytesAreDamage) {
  const std::string file = FormatStrongDatabase(AwkwardTable(29), TestKey());
  ASSERT_GT(file.size(), ChunkStart(2));  // three chunks
  for (std::size_t length = 0; length <= ChunkStart(0) + kStrongChunkOverhead + 1; ++length) {
    ExpectDamaged(file.substr(0, length), "cut to " + std::to_string(length));
  }
  for (std::size_t k = 1; k <= 2; ++k) {
    for (std::size_t length : {ChunkStart(k) - 1, ChunkStart(k), ChunkStart(k) + 1}) {
      ExpectDamaged(file.substr(0, length), "cut to " + std::to_string(length));
    }
  }
  ExpectDamaged(file.substr(0, file.size() - 1), "the last byte cut");
  const std::string last_chunk = file.substr(ChunkStart(2));
  for (const std::string& added : {std::string(1, '\0'), std::string(kStrongChunkOverhead, 'x'),
                                   std::string(kRecordSize, ' '), last_chunk}) {
    ExpectDamaged(file + added, std::to_string(added.size()) + " bytes added");
  }
  const std::string first = file.substr(ChunkStart(0), ChunkStart(1) - ChunkStart(0));
  const std::string second = file.substr(ChunkStart(1), ChunkStart(2) - ChunkStart(1));
  ExpectDamaged(file.substr(0, ChunkStart(0)) + second + first + last_chunk, "chunks swapped");
  ExpectDamaged(file.substr(0, ChunkStart(1)) + last_chunk, "a chunk left out");
}

// A cut after chunk 321 leaves exactly 4096 records, a size some save could give: only the
// missing final tag tells.
TEST(StrongForm, CutThatLeavesWholeRecordsIsCaughtByTheFinalTag) {
  const std::string file = FormatStrongDatabase(AwkwardTable(4100), TestKey());
  const std::string cut = file.substr(0, ChunkStart(321));
  ASSERT_EQ(StrongRecordCount(cut.size()), 4096u);
  auto loaded = DecodeStrongDatabase(cut, KnownKey(TestKey()));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged);
  EXPECT_NE(loaded.GetError().message.find("cut short"), std::string::npos);
}

TEST(StrongForm, RecordCountFollowsFromTheSize) {
  const struct {
    std::uint64_t size;
    std::optional<std::size_t> records;
  } cases[] = {
      {0, std::nullopt},
      {kStrongHeaderSize, std::nullopt},
      {kStrongHeaderSize + kStrongChunkOverhead, std::nullopt},
      {kStrongHeaderSize + kStrongChunkOverhead + 1, std::nullopt},  // one byte of records
      {StrongFileSize(1), 1},
      {StrongFileSize(1) + 1, std::nullopt},
      {StrongFileSize(1) - 1, std::nullopt},
      {StrongFileSize(13), 13},
      {StrongFileSize(4096), 4096},  // the last chunk full
      {StrongFileSize(4097), 4097},
      {StrongFileSize(4096) + kStrongChunkOverhead, std::nullopt},  // an empty chunk
  };
  for (const auto& c : cases) EXPECT_EQ(StrongRecordCount(c.size), c.records) << c.size;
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
  for (const auto& c : cases) {
    const StrongKey key = StrongKey::FromMaterial(Parameters(c.limits), std::string(64, 'k'));
    int asked = 0;
    const StrongKeySource source = [&](const KdfParameters& parameters) {
      ++asked;
      return KnownKey(key)(parameters);
    };
    auto loaded = DecodeStrongDatabase(FormatStrongDatabase(table, key), source);
    const std::string label = std::to_string(c.limits.passes) + " passes over " +
                              std::to_string(c.limits.memory) + " bytes";
    EXPECT_EQ(loaded.Ok(), c.accepted) << label;
    EXPECT_EQ(asked, c.accepted ? 1 : 0) << label;
    if (!c.accepted) {
      EXPECT_EQ(loaded.GetError().kind, ErrorKind::Damaged) << label;
      EXPECT_NE(loaded.GetError().message.find("asks for a key derivation"), std::string::npos);
    }
  }
}

// What the checksum cannot tell: a header rewritten on purpose. A version or a derivation
// this program does not know is refused; other fields make a key that does not fit, as if
// the password were another.
TEST(StrongForm, HeaderRewrittenOnPurposeNeverOpens) {
  const std::string file =
      FormatStrongDatabase(TableOf({MakeNote("Alpha", "Work", "text")}), TestKey());
  const struct {
    std::size_t at;
    ErrorKind kind;
    const char* said;
  } cases[] = {
      {9, ErrorKind::Damaged, "newer version"},          {10, ErrorKind::Damaged, "does not know"},
      {23, ErrorKind::WrongPassword, "Wrong password?"},  // the salt
      {39, ErrorKind::WrongPassword, "Wrong password?"},  // the secretstream header
      {63, ErrorKind::WrongPassword, "Wrong password?"},  // the key check
  };
  for (const auto& c : cases) {
    std::string changed = file;
    changed[c.at] = static_cast<char>(changed[c.at] + 1);
    auto loaded = DecodeStrongDatabase(Resealed(changed), KnownKey(TestKey()));
    ASSERT_FALSE(loaded) << c.at;
    EXPECT_EQ(loaded.GetError().kind, c.kind) << c.at;
    EXPECT_NE(loaded.GetError().message.find(c.said), std::string::npos)
        << c.at << ": " << loaded.GetError().message;
  }
}

TEST(StrongForm, TableThatDoesNotFitIntoMemoryIsAnError) {
  const std::string file = FormatStrongDatabase(AwkwardTable(300), TestKey());
  const MemoryCheck saved = TableMemoryCheck();
  TableMemoryCheck() = [](std::size_t bytes) { return bytes < 1'000'000; };
  auto loaded = DecodeStrongDatabase(file, KnownKey(TestKey()));
  TableMemoryCheck() = saved;
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.GetError().kind, ErrorKind::OutOfMemory);
}

}  // namespace
}  // namespace vellumkit
