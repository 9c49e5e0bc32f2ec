#include "store/notes_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "store/encrypted_form.h"
#include "store/plain_form.h"
#include "store/strong_form.h"
#include "store/text_cipher.h"
#include "support/notes.h"
#include "support/strong_file.h"

// The compact table against the fixed-width records it stands for: the test keeps the
// records itself, edits both alike and asks that every field, record and file agrees.

namespace vellumkit {
namespace {

using testing::Bytes;
using testing::Enciphered;

constexpr std::uint32_t kSeed = 5136;
constexpr const char* kFieldNames[] = {"Name", "Category", "Date", "Node", "InView", "Text"};

// The bytes that trimming, the line ends of the plain form and its separator find hardest.
const std::string_view kPieces[] = {
    std::string_view("\0", 1), "\r",     "\n", "\r\n", "\t", " ",    "   ", "\xFF", "\x80", "\x07",
    kRecordSeparator,          "++--;;", "-",  "1",    "a",  "Note",
};

using FieldTexts = std::array<std::string, kNoteFieldCount>;

NoteFields ViewsOf(const FieldTexts& texts) {
  NoteFields fields;
  std::copy(texts.begin(), texts.end(), fields.begin());
  return fields;
}

// The field as the fixed-width record defines it: the text cut at the width, then spaces.
void Put(NoteRecord& record, NoteField field, std::string_view text) {
  char* at = reinterpret_cast<char*>(&record) + FieldOffset(field);
  const std::size_t kept = text.copy(at, FieldWidth(field));
  std::fill(at + kept, at + FieldWidth(field), ' ');
}

NoteRecord RecordOf(const FieldTexts& texts) {
  NoteRecord record;
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) Put(record, NoteField(f), texts[f]);
  return record;
}

// Puts a TAB into every `what` in `text`, at `offset` within it.
void PutTabs(std::string& text, std::string_view what, std::size_t offset) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text[at + offset] = '\t';
  }
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string_view WithoutLeadingSpaces(std::string_view text) {
  return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

std::string_view FieldOf(const NoteRecord& record, NoteField field) {
  return WithoutTrailingSpaces(FieldsOf(record)[static_cast<std::size_t>(field)]);
}

std::string ImageOfRecords(const std::vector<NoteRecord>& records) {
  std::string image;
  for (const NoteRecord& record : records) image += Bytes(record);
  return image;
}

NotesTable TableOfRecords(const std::vector<NoteRecord>& records) {
  NotesTable table;
  for (const NoteRecord& record : records) table.Append(record);
  return table;
}

// The first bytes of a field, escaped, and how many it has.
std::string Shown(std::string_view bytes) {
  return ::testing::PrintToString(std::string(bytes.substr(0, 40))) + " (" +
         std::to_string(bytes.size()) + " bytes)";
}

// The first field, record or view mark in which the table and the records differ.
::testing::AssertionResult SameNotes(const NotesTable& table,
                                     const std::vector<NoteRecord>& records) {
  if (table.Count() != records.size()) {
    return ::testing::AssertionFailure()
           << table.Count() << " notes for " << records.size() << " records";
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
      const std::string_view stored = FieldOf(records[i], NoteField(f));
      const std::string_view trimmed = WithoutLeadingSpaces(stored);
      if (table.Stored(i, NoteField(f)) != stored || table.Trimmed(i, NoteField(f)) != trimmed) {
        return ::testing::AssertionFailure()
               << "note " << i << ", " << kFieldNames[f] << ": stored "
               << Shown(table.Stored(i, NoteField(f))) << ", trimmed "
               << Shown(table.Trimmed(i, NoteField(f))) << "; the record gives " << Shown(stored)
               << ", " << Shown(trimmed);
      }
    }
    if (Bytes(table.Record(i)) != Bytes(records[i])) {
      return ::testing::AssertionFailure() << "record " << i << " differs from its fields";
    }
    if (table.IsInView(i) != (records[i].InView[0] == '1')) {
      return ::testing::AssertionFailure() << "note " << i << " has the wrong view mark";
    }
  }
  return ::testing::AssertionSuccess();
}

// A compact table and the records it must match, edited alike at random.
class TwinTables {
 public:
  explicit TwinTables(std::uint32_t seed) : m_random(seed) {}

  const NotesTable& Table() const { return m_table; }
  const std::vector<NoteRecord>& Records() const { return m_records; }
  ::testing::AssertionResult Same() const { return SameNotes(m_table, m_records); }

  // `for_plain` keeps the note to what the plain form holds, CR and LF apart in its lines
  // and no separator line in its text, but for the few that the plain form still refuses.
  std::string AppendNote(bool for_plain = false) {
    FieldTexts texts;
    for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
      texts[f] = AwkwardText(FieldWidth(NoteField(f)));
    }
    if (for_plain) {
      for (NoteField line : {NoteField::Name, NoteField::Category, NoteField::Date}) {
        PutTabs(texts[static_cast<std::size_t>(line)], "\r\n", 1);
      }
      PutTabs(texts[static_cast<std::size_t>(NoteField::Text)], kRecordSeparator, 6);
    }
    m_records.push_back(RecordOf(texts));
    if (Below(2) == 0) {
      m_table.Append(ViewsOf(texts));
    } else {
      m_table.Append(m_records.back());
    }
    return "Append";
  }

  void Assign(std::size_t index, NoteField field, std::string_view text) {
    m_table.Assign(index, field, text);
    Put(m_records[index], field, text);
  }

  void Remove(const std::vector<std::size_t>& indices) {
    m_table.Remove(indices);
    std::vector<std::size_t> descending = indices;
    std::sort(descending.rbegin(), descending.rend());
    for (std::size_t index : descending) {
      m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }

  // One edit of both at random; says which.
  std::string Edit() {
    if (m_records.size() < 8) return AppendNote();
    const std::size_t index = Below(m_records.size());
    const auto field = NoteField(Below(kNoteFieldCount));
    const std::string where =
        "(" + std::to_string(index) + ", " + kFieldNames[static_cast<std::size_t>(field)] + ")";
    switch (Below(8)) {
      case 0: {
        const std::string text = AwkwardText(FieldWidth(field));
        Assign(index, field, text);
        return "Assign" + where + " of " + std::to_string(text.size()) + " bytes";
      }
      case 1: {
        // Grows, shrinks or keeps the size of what the field holds.
        const std::size_t width = FieldWidth(field);
        const std::size_t sizes[] = {0, std::min<std::size_t>(10, width), width / 2, width,
                                     m_table.Stored(index, field).size()};
        std::string text = AwkwardText(width);
        text.resize(sizes[Below(std::size(sizes))], 'x');
        if (!text.empty()) text.back() = 'x';
        Assign(index, field, text);
        return "Assign" + where + " of exactly " + std::to_string(text.size()) + " bytes";
      }
      case 2: {
        // Text that lies in the table itself.
        const std::size_t from = Below(m_records.size());
        const auto from_field = NoteField(Below(kNoteFieldCount));
        const std::string copy(FieldOf(m_records[from], from_field));
        m_table.Assign(index, field, m_table.Stored(from, from_field));
        Put(m_records[index], field, copy);
        return "Assign" + where + " from note " + std::to_string(from) + "'s " +
               kFieldNames[static_cast<std::size_t>(from_field)];
      }
      case 3: {
        const bool in_view = Below(2) == 0;
        m_table.SetInView(index, in_view);
        m_records[index].InView[0] = in_view ? '1' : '-';
        return "SetInView(" + std::to_string(index) + ")";
      }
      case 4: {
        std::vector<std::size_t> indices(m_records.size() - 1);
        std::iota(indices.begin(), indices.end(), 1);
        std::shuffle(indices.begin(), indices.end(), m_random);
        indices.resize(1 + Below(3));
        Remove(indices);
        return "Remove of " + std::to_string(indices.size()) + " notes";
      }
      case 5: {
        const std::size_t first = Below(m_records.size() + 1);
        std::vector<std::size_t> order(Below(m_records.size() - first + 1));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), m_random);
        m_table.Reorder(first, order);
        std::vector<NoteRecord> placed;
        for (std::size_t from : order) placed.push_back(m_records[first + from]);
        std::copy(placed.begin(), placed.end(),
                  m_records.begin() + static_cast<std::ptrdiff_t>(first));
        return "Reorder from " + std::to_string(first) + " of " + std::to_string(order.size());
      }
      default:
        return AppendNote();
    }
  }

  std::size_t Below(std::size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
  }

 private:
  // Empty, all spaces, of full width, over the width or shorter, with spaces at either end.
  std::string AwkwardText(std::size_t width) {
    std::size_t size = 0;
    switch (Below(6)) {
      case 0:
        return {};
      case 1:
        return std::string(1 + Below(width + 8), ' ');
      case 2:
        size = width;
        break;
      case 3:
        size = width + 1 + Below(20);
        break;
      default:
        size = 1 + Below(width);
        break;
    }
    std::string text;
    while (text.size() < size) text += kPieces[Below(std::size(kPieces))];
    text.resize(size);
    if (Below(3) == 0) std::fill_n(text.begin(), std::min(size, 1 + Below(4)), ' ');
    if (Below(3) == 0) std::fill_n(text.rbegin(), std::min(size, 1 + Below(4)), ' ');
    return text;
  }

  std::mt19937 m_random;
  NotesTable m_table = NotesTable::Empty();
  std::vector<NoteRecord> m_records{DashRecord()};
};

TEST(NotesTable, EmptyHoldsTheDashedPlaceholderOnly) {
  const NotesTable table = NotesTable::Empty();
  EXPECT_EQ(table.UpperBound(), 0u);
  const NoteRecord placeholder = table.Record(0);
  for (std::string_view field : FieldsOf(placeholder)) EXPECT_EQ(TrimSpaces(field), "-");
}

TEST(NotesTable, AppendedRecordHoldsNulBytes) {
  NotesTable table = NotesTable::Empty();
  NoteRecord nuls;
  std::memset(&nuls, 0, sizeof nuls);
  EXPECT_EQ(table.Append(nuls), 1u);
  EXPECT_EQ(testing::RecordBytes(table, 1), std::string(kRecordSize, '\0'));
}

TEST(NotesTable, RemoveKeepsTheOrderOfTheRest) {
  NotesTable table =
      testing::TableOf({testing::MakeNote("1", "", ""), testing::MakeNote("2", "", ""),
                        testing::MakeNote("3", "", ""), testing::MakeNote("4", "", ""),
                        testing::MakeNote("5", "", "")});
  table.Remove({5, 3, 1, 3});
  ASSERT_EQ(table.UpperBound(), 2u);
  EXPECT_EQ(table.Trimmed(0, NoteField::Name), "-");
  EXPECT_EQ(table.Trimmed(1, NoteField::Name), "2");
  EXPECT_EQ(table.Trimmed(2, NoteField::Name), "4");
}

TEST(NotesTable, AppendedNotesReadBackAsTheirRecords) {
  TwinTables twins(kSeed);
  for (int i = 0; i < 200; ++i) twins.AppendNote();
  ASSERT_TRUE(twins.Same()) << "seed " << kSeed;
  EXPECT_TRUE(SameNotes(NotesTable(twins.Table()), twins.Records())) << "a copy, seed " << kSeed;

  const std::string image = ImageOfRecords(twins.Records());
  const auto expect_window = [&](std::size_t position, std::size_t size) {
    std::string window(size, '?');
    twins.Table().CopyImage(position, window.data(), size);
    ASSERT_EQ(window, image.substr(position, size))
        << "seed " << kSeed << ", " << size << " bytes from " << position;
  };
  expect_window(0, image.size());
  for (int w = 0; w < 300; ++w) {
    // Every other window starts shortly before the end of a record.
    const std::size_t record_end = kRecordSize * (1 + twins.Below(twins.Records().size() - 1));
    const std::size_t position =
        w % 2 == 0 ? record_end - 1 - twins.Below(64) : twins.Below(image.size());
    expect_window(position, twins.Below(std::min(image.size() - position, 3 * kRecordSize) + 1));
  }
}

TEST(NotesTable, EditsLeaveEveryFieldAsTheRecordWouldHoldIt) {
  TwinTables twins(kSeed);
  for (int step = 0; step < 400; ++step) {
    const std::string before = ImageOfRecords(twins.Records());
    const std::uint64_t revision = twins.Table().Revision();
    const std::string edit = twins.Edit();
    ASSERT_TRUE(twins.Same()) << "seed " << kSeed << ", step " << step << ": " << edit;
    // The view mark is no change of the notes; every other change is.
    if (edit.starts_with("SetInView")) {
      EXPECT_EQ(twins.Table().Revision(), revision) << "seed " << kSeed << ", step " << step;
    } else if (ImageOfRecords(twins.Records()) != before) {
      EXPECT_NE(twins.Table().Revision(), revision)
          << "seed " << kSeed << ", step " << step << ": " << edit;
    }
  }
}

TEST(NotesTable, FieldsThatGrewAndShrankGiveTheirMemoryBack) {
  TwinTables twins(kSeed);
  for (int i = 0; i < 100; ++i) twins.AppendNote();
  for (std::size_t i = 0; i < twins.Records().size(); ++i) {
    for (std::size_t size : {10, 1000, 5000, 2500, 10}) {
      twins.Assign(i, NoteField::Text, std::string(size, 'x'));
    }
    twins.Assign(i, NoteField::Name, std::string(50, 'n'));
    twins.Assign(i, NoteField::Name, "n");
  }
  ASSERT_TRUE(twins.Same()) << "seed " << kSeed;
  EXPECT_LE(twins.Table().MemoryUse(), TableOfRecords(twins.Records()).MemoryUse() * 3 / 2)
      << "seed " << kSeed;
}

// A note copied from the table's own fields while the table grows, an empty field given an
// empty text, and a table moved elsewhere.
TEST(NotesTable, OwnFieldsCopiedInAndTablesMovedAway) {
  NotesTable table = testing::TableOf({testing::MakeNote("Alpha", "Work", "text")});
  table.Assign(1, NoteField::Category, "");
  table.Assign(1, NoteField::Category, std::string_view{});
  const NoteRecord first = table.Record(1);
  for (int copy = 0; copy < 40; ++copy) {  // past several growths of the table
    NoteFields fields;
    for (std::size_t f = 0; f < kNoteFieldCount; ++f) fields[f] = table.Stored(1, NoteField(f));
    table.Append(fields);
  }
  for (std::size_t i = 1; i < table.Count(); ++i) ASSERT_EQ(Bytes(table.Record(i)), Bytes(first));

  const std::size_t memory = table.MemoryUse();
  NotesTable moved = std::move(table);
  EXPECT_EQ(moved.MemoryUse(), memory);
  EXPECT_EQ(table.Count(), 0u);  // NOLINT(bugprone-use-after-move): what a move leaves
  EXPECT_EQ(table.MemoryUse(), 0u);
  EXPECT_NE(table.Revision(), moved.Revision());
  table = std::move(moved);
  EXPECT_EQ(table.MemoryUse(), memory);
  EXPECT_EQ(moved.MemoryUse(), 0u);
}

// Only a load asks whether the system can give more memory: an edit or an added note works
// whatever the answer would be.
TEST(NotesTable, OnlyALoadAsksForMemory) {
  NotesTable table = testing::TableOf({testing::MakeNote("Alpha", "Work", "text")});
  const std::string file = FormatPlainDatabase(table);
  PlainLoad nothing_fits;
  nothing_fits.fits_in_memory = [](std::size_t) { return false; };
  table.Assign(1, NoteField::Text, std::string(5000, 'x'));
  table.Append(testing::MakeNote("Beta", "Home", std::string(5000, 'y')));
  EXPECT_THROW(ParsePlainDatabase(file, nothing_fits), std::bad_alloc);
  EXPECT_EQ(table.Stored(1, NoteField::Text).size(), 5000u);
  EXPECT_EQ(table.Trimmed(2, NoteField::Name), "Beta");
}

// Every form writes the compact table as it would the records, and reads it back so.
TEST(NotesTable, FileFormsHoldTheNotesAsTheRecordsDo) {
  TwinTables twins(kSeed);
  // Past three chunks of the strong form and its first segment, so that records, notes and
  // pieces cross their ends.
  for (int i = 0; i < 90; ++i) twins.AppendNote(i % 3 != 0);
  for (int step = 0; step < 60; ++step) twins.Edit();
  ASSERT_TRUE(twins.Same()) << "seed " << kSeed;
  ASSERT_GT(StrongContentSize(twins.Table()), kStrongSegmentSize + kStrongChunkSize)
      << "seed " << kSeed;
  const std::vector<NoteRecord>& records = twins.Records();

  // Keys whose stream repeats every 256, every 1792 and every 1,048,832 positions (too
  // seldom to be laid out: deciphered byte by byte).
  std::string long_key(4097, 'k');
  long_key[100] = '\xE4';
  for (const std::string& password : {std::string("p\xE4ss"), std::string("seven!!"), long_key}) {
    const std::string encrypted = FormatEncryptedDatabase(twins.Table(), password);
    EXPECT_TRUE(encrypted == kEncryptedMarker + Enciphered(ImageOfRecords(records), password))
        << "seed " << kSeed << ", a key of " << password.size();
    const auto from_encrypted =
        DecodeEncryptedDatabase(std::string_view(encrypted).substr(1), password, true);
    ASSERT_TRUE(from_encrypted) << from_encrypted.GetError().message;
    EXPECT_TRUE(SameNotes(from_encrypted.Value(), records))
        << "encrypted form, seed " << kSeed << ", a key of " << password.size();
  }

  // The strong form as the current version writes it and as the first did.
  const StrongKey key = StrongKey::FromMaterial({kStrongSaveLimits, {}}, std::string(64, 'k'));
  for (const std::string& strong :
       {FormatStrongDatabase(twins.Table(), key), testing::Version1File(twins.Table(), key)}) {
    const auto from_strong = DecodeStrongDatabase(strong, KnownKey(key));
    ASSERT_TRUE(from_strong) << from_strong.GetError().message;
    EXPECT_TRUE(SameNotes(from_strong.Value().notes, records))
        << "strong form, version " << from_strong.Value().version << ", seed " << kSeed;
  }

  // The plain form holds the notes it can: the placeholder becomes dashes, the rest go.
  while (auto problem = FindPlainFormProblem(twins.Table())) {
    if (problem->index == 0) {
      for (std::size_t f = 0; f < kNoteFieldCount; ++f) twins.Assign(0, NoteField(f), "-");
    } else {
      twins.Remove({problem->index});
    }
  }
  ASSERT_GE(records.size(), 30u) << "seed " << kSeed;
  const std::string plain = FormatPlainDatabase(twins.Table());
  EXPECT_TRUE(plain == FormatPlainDatabase(TableOfRecords(records))) << "seed " << kSeed;

  // Lines lose their spaces at both ends, the text its trailing blanks and line ends; every
  // text but the last keeps the line end before the separator, and Node is NUL bytes.
  std::vector<NoteRecord> expected = records;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (NoteField line :
         {NoteField::Name, NoteField::Category, NoteField::Date, NoteField::InView}) {
      Put(expected[i], line, WithoutLeadingSpaces(FieldOf(records[i], line)));
    }
    std::string_view text = FieldOf(records[i], NoteField::Text);
    text = text.substr(0, text.find_last_not_of(" \r\n") + 1);
    Put(expected[i], NoteField::Text, std::string(text) + (i + 1 < expected.size() ? "\r\n" : ""));
    Put(expected[i], NoteField::Node, std::string(NoteRecord::kNodeWidth, '\0'));
  }
  EXPECT_TRUE(SameNotes(ParsePlainDatabase(plain), expected)) << "plain form, seed " << kSeed;
}

}  // namespace
}  // namespace vellumkit
