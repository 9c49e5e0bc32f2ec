/*
 * Checks the recovery journal by writing real ones and replaying them over a copy of the notes
 * they started from. JournalRun keeps a watched table, the journal bytes, the offset of each entry
 * and an image of the table after each flush in step, so a test can cut or alter the bytes at a
 * known entry and know which image the replay must give. The header, the key check and the limits
 * on operations are tested apart from it, on journals sealed directly with a JournalWriter. An
 * edit reaches the journal only if the recorder was watching the table when it happened, and only
 * at the next flush.
 */
#include "store/recovery_journal.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "store/journal_recorder.h"
#include "support/notes.h"

// The journal against the table it follows: a recorder watches a table through random
// edits, each flush seals what it took, and replaying the journal over the base must give
// the table as it was at that flush. Then the journal is damaged in every way a disk, a
// crash or a person can damage it, and the replay must stop before the damage, applying
// every entry before it whole and none of it.

namespace vellumkit {
namespace {

using testing::ImageOf;
using testing::MakeNote;

// Built from fixed bytes instead of a password and kept for the whole run, so a journal written in
// one place can be read in another with the same key.
const StrongKey& TestKey() {
  static const StrongKey key = StrongKey::FromMaterial(
      {kStrongSaveLimits, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      std::string(64, '\x3c'));
  return key;
}

// Callers pass its address to writers and replays, so it must be a static that outlives them all.
const JournalKey& TestJournalKey() {
  static const JournalKey key(TestKey());
  return key;
}

// Gives `count` notes after the placeholder at index 0, so `count` + 1 records. The contents
// depend on the index alone: note 13 is in "Work" and its text is 13 * 7 % 90 = 1 character, an
// 'n'. Two calls with the same count must give equal tables, because a run builds its base and its
// edited table separately.
NotesTable BaseNotes(std::size_t count) {
  NotesTable table = NotesTable::Empty();
  for (std::size_t i = 1; i <= count; ++i) {
    table.Append(MakeNote("note " + std::to_string(i), i % 3 ? "Work" : "Home",
                          std::string(i * 7 % 90, 'a' + static_cast<char>(i % 26))));
  }
  return table;
}

// A journal written as the program writes one: a recorder on a watched table, an entry per
// flush, and the table's image after each entry.
class JournalRun {
 public:
  // Over a file, base and table start equal and the journal needs to hold only changes. Without
  // one, the base has no records at all, while the table already has its placeholder, so the first
  // entry must bring every note; that is what Restart(true) asks of the recorder.
  JournalRun(bool enciphered, bool from_file, std::uint32_t seed)
      : m_base(from_file ? BaseNotes(12) : NotesTable()),
        m_table(from_file ? BaseNotes(12) : NotesTable::Empty()),
        m_random(seed) {
    JournalHeader header;
    header.database_path = "/home/user/notes.txt";
    header.from_file = from_file;
    header.file_stamp = {true, 1, 2, 3, 4, 5};
    m_writer.emplace(header, enciphered ? &TestJournalKey() : nullptr);
    m_journal = m_writer->Header();
    // The first offset is the header's size, which makes EntryAt(0) the start of entry 0 and keeps
    // this list one longer than the images.
    m_entries_at.push_back(m_journal.size());
    // Watching has to begin before the first edit, or the journal would miss it. The table gets
    // the address of a member, so a run must stay where it was built.
    m_table.Watch(&m_recorder);
    m_recorder.Restart(!from_file);
  }

  // A few random edits, then a flush.
  void EditAndFlush() {
    // One to six edits. Some draws change nothing, such as a removal with fewer than two notes, so
    // an entry may carry no change; it still counts as an entry.
    for (std::size_t n = 1 + Below(6); n > 0; --n) Edit();
    Flush();
  }

  void Flush() {
    // The recorder is given the table again here because it writes notes as they stand at the
    // flush, not each edit on the way.
    const JournalOperations operations = m_recorder.Take(m_table);
    // The image of this flush is not stored yet, so the count is this entry's index and the times
    // rise by one second: 1700000000, 1700000001 and so on.
    m_journal += m_writer->Seal(operations.Payload(1'700'000'000 + m_images.size()));
    m_entries_at.push_back(m_journal.size());
    m_images.push_back(ImageOf(m_table));
  }

  // Edits made through this reference are watched like those of Edit() and enter the journal at
  // the next Flush().
  NotesTable& Table() { return m_table; }
  const std::string& Journal() const { return m_journal; }
  // Where entry k (from 0) begins; one past the last entry, where the journal ends.
  std::size_t EntryAt(std::size_t k) const { return m_entries_at[k]; }
  std::size_t Entries() const { return m_images.size(); }
  // The table's image after the first `k` entries.
  std::string ImageAfter(std::size_t k) const { return k == 0 ? ImageOf(m_base) : m_images[k - 1]; }

  struct Replayed {
    JournalReplay replay;
    std::string image;
  };
  // Works on a fresh copy of the base, so one run can be replayed any number of times. The default
  // key is passed for checksummed journals too, which must replay despite having no use for it.
  Replayed Replay(std::string_view journal, const JournalKey* key = &TestJournalKey()) const {
    auto opened = ReadJournalHeader(journal);
    // The fatal ASSERT macros need a function returning void, so a failure is recorded here and
    // the return below keeps Value() from being called on an error.
    EXPECT_TRUE(opened.Ok());
    if (!opened) return {};
    NotesTable table(m_base);
    auto replay = ReplayJournal(journal, opened.Value(), key, table);
    EXPECT_TRUE(replay.Ok());
    if (!replay) return {};
    return {replay.Value(), ImageOf(table)};
  }

 private:
  // A number from 0 to bound - 1. A bound of 0 is handled apart because bound - 1 would wrap round
  // to the largest size_t. The distribution is left to the standard library, so a seed repeats its
  // edits only with the same one.
  std::size_t Below(std::size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
  }

  std::string SomeText(std::size_t width) {
    // Bytes that a format could trip over: blanks, line ends, a tab, a NUL and a lone byte that is
    // not valid UTF-8. The NUL needs its explicit length, or the view would be empty.
    static const std::string_view pieces[] = {"a",  " ",    "\r\n", std::string_view("\0", 1),
                                              "\t", "\xE9", "word "};
    std::string text;
    // The result may be longer than the field: a width of 50 allows up to 13 pieces, and 13 times
    // "word " is 65 characters.
    for (std::size_t n = Below(width / 4 + 2); n > 0; --n) text += pieces[Below(std::size(pieces))];
    return text;
  }

  void Edit() {
    NotesTable& t = m_table;
    // The index of the last note, not the number of records: with the placeholder at 0, valid
    // notes are 1 to `notes`.
    const std::size_t notes = t.UpperBound();
    switch (Below(8)) {
      case 0:
      case 1:
      case 2: {  // typing into a note, as the editor writes it
        // Drawn from all records, so the placeholder is typed into as well.
        const std::size_t index = Below(t.Count());
        const auto field = NoteField(Below(kNoteFieldCount));
        t.Assign(index, field, SomeText(FieldWidth(field)));
        return;
      }
      case 3:
        t.Append(MakeNote("<new name>", "Work", SomeText(400)));
        return;
      case 4:
        if (notes > 0) t.SetInView(1 + Below(notes), Below(2) == 0);
        return;
      case 5: {
        if (notes < 2) return;
        // The two picks may be equal or in falling order. A replay refuses such a list, as the
        // hand-made entries below show, so it has to be put in order before it is sealed.
        std::vector<std::size_t> doomed{1 + Below(notes), 1 + Below(notes)};
        t.Remove(doomed);
        return;
      }
      case 6: {
        // Starts at 0 or 1, so the placeholder is sometimes moved too. The order counts from
        // `first`, not from the table's start: four records with `first` 1 shuffle the values 0, 1
        // and 2.
        const std::size_t first = Below(2);
        std::vector<std::size_t> order(t.Count() - first);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), m_random);
        t.Reorder(first, order);
        return;
      }
      default:
        // Reached by one draw in 32. The assignment replaces every record at once; the table must
        // stay watched through it, or the images of later flushes would not match the replay.
        if (Below(4) == 0) t = BaseNotes(1 + Below(5));  // Build Sample Data, say
        return;
    }
  }

  // Never edited after construction: it is where each replay starts and the image after zero
  // entries.
  NotesTable m_base;
  NotesTable m_table;
  JournalRecorder m_recorder;
  // Optional because it can be made only once the constructor has filled in the header.
  std::optional<JournalWriter> m_writer;
  std::string m_journal;
  std::vector<std::size_t> m_entries_at;
  std::vector<std::string> m_images;
  std::mt19937 m_random;
};

struct Form {
  const char* name;
  bool enciphered;
  bool from_file;
};
const Form kForms[] = {
    {"checksummed over a file", false, true},
    {"enciphered over a file", true, true},
    {"checksummed with every note", false, false},
};

TEST(RecoveryJournalTest, ReplayGivesTheTableAsEachFlushLeftIt) {
  for (const Form& form : kForms) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      JournalRun run(form.enciphered, form.from_file, seed);
      for (int flush = 0; flush < 12; ++flush) run.EditAndFlush();
      // Twelve flushes give thirteen prefixes; k = 0 is the header alone and must leave the base
      // as it was.
      for (std::size_t k = 0; k <= run.Entries(); ++k) {
        // A journal that a crash ended after entry k.
        const auto replayed = run.Replay(std::string_view(run.Journal()).substr(0, run.EntryAt(k)));
        ASSERT_EQ(replayed.replay.entries, k) << form.name << ", seed " << seed;
        // A cut exactly between two entries looks like a journal that simply ended there, so it is
        // not reported as kCut.
        ASSERT_EQ(replayed.replay.stop, JournalReplay::Stop::kEnd);
        // Compared with == inside ASSERT_TRUE so that a failure does not print two whole binary
        // images.
        ASSERT_TRUE(replayed.image == run.ImageAfter(k))
            << form.name << ", seed " << seed << ", after entry " << k;
      }
    }
  }
}

TEST(RecoveryJournalTest, TypingIntoOneNoteWritesItOncePerFlush) {
  JournalRun run(false, true, 7);
  const std::size_t before = run.Journal().size();
  // The text grows from 0 to 199 characters; writing every step would take 19,900 characters of
  // text alone, far over the limit checked below.
  for (int key = 0; key < 200; ++key) {
    run.Table().Assign(3, NoteField::Text, std::string(key, 'k'));
    run.Table().Assign(3, NoteField::Date, "2024-01-01 10:00:00");
  }
  run.Flush();
  // One note of 200 characters and its framing, not 200 of them.
  EXPECT_LT(run.Journal().size() - before, 400u);
  // A small entry is not enough: it must also hold the last text and date.
  EXPECT_TRUE(run.Replay(run.Journal()).image == run.ImageAfter(1));
}

// The entry's size field, less one.
std::string SizeLessOne(std::string journal, std::size_t at) {
  std::uint64_t size = 0;
  // The size is eight bytes, lowest first, so it is read from the last byte down. The cast keeps
  // bytes above 0x7f from being sign-extended into the higher ones.
  for (std::size_t i = 8; i-- > 0;) size = size << 8 | static_cast<unsigned char>(journal[at + i]);
  --size;
  for (std::size_t i = 0; i < 8; ++i) journal[at + i] = static_cast<char>(size >> (8 * i));
  return journal;
}

// Every entry cut, changed, missing, repeated or moved: the replay stops at the damage, with
// the entries before it applied whole and nothing of it or after it.
TEST(RecoveryJournalTest, DamageStopsTheReplayBeforeIt) {
  using Make = std::string (*)(const std::string& journal, std::size_t begin, std::size_t end,
                               std::size_t next_end);
  // Each `make` gets the intact journal, where the chosen entry begins and ends, and the end of
  // the entry after it, which is 0 unless needs_next is set.
  struct Damage {
    const char* what;
    Make make;
    JournalReplay::Stop stop;
    std::size_t applied;  // entries applied beyond those before the damaged one
    bool needs_next;
  };
  constexpr auto kCut = JournalReplay::Stop::kCut;
  constexpr auto kDamaged = JournalReplay::Stop::kDamaged;
  const Damage kDamages[] = {
      {"cut inside its size",
       [](const std::string& j, std::size_t b, std::size_t, std::size_t) {
         return j.substr(0, b + 3);
       },
       kCut, 0, false},
      {"cut after its size",
       [](const std::string& j, std::size_t b, std::size_t, std::size_t) {
         return j.substr(0, b + 8);
       },
       kCut, 0, false},
      {"cut in its middle",
       [](const std::string& j, std::size_t b, std::size_t e, std::size_t) {
         return j.substr(0, (b + e) / 2);
       },
       kCut, 0, false},
      {"short of its last byte",
       [](const std::string& j, std::size_t, std::size_t e, std::size_t) {
         // The size now promises one byte more than the journal has, which is what makes this a
         // cut and not damage.
         return j.substr(0, e - 1);
       },
       kCut, 0, false},
      {"its size made smaller",
       [](const std::string& j, std::size_t b, std::size_t, std::size_t) {
         // The shorter entry still lies wholly within the journal, so it must fail its check
         // instead of counting as cut.
         return SizeLessOne(j, b);
       },
       kDamaged, 0, false},
      {"a byte of its body changed",
       [](const std::string& j, std::size_t b, std::size_t e, std::size_t) {
         std::string d = j;
         // Skips the eight bytes of the size, then goes a third into the rest: in an entry of 68
         // bytes, the byte at offset 8 + 20 = 28.
         d[b + 8 + (e - b - 8) / 3] ^= 0x20;
         return d;
       },
       kDamaged, 0, false},
      {"its last byte changed",
       [](const std::string& j, std::size_t, std::size_t e, std::size_t) {
         std::string d = j;
         d[e - 1] ^= 0x01;
         return d;
       },
       kDamaged, 0, false},
      {"bytes added after it",
       [](const std::string& j, std::size_t, std::size_t e, std::size_t) {
         // The entry itself is untouched and applies. The zeros then read as a size of 0, which
         // must stop the replay; it may not search on for the next sound entry.
         return j.substr(0, e) + std::string(40, '\0') + j.substr(e);
       },
       kDamaged, 1, false},
      {"repeated",
       [](const std::string& j, std::size_t b, std::size_t e, std::size_t) {
         // The copy is byte for byte a sound entry, so only its place in the journal can show that
         // it does not belong.
         return j.substr(0, e) + j.substr(b, e - b) + j.substr(e);
       },
       kDamaged, 1, false},
      {"missing",
       [](const std::string& j, std::size_t b, std::size_t e, std::size_t) {
         // The entry that moves up is intact but comes one place too early, so nothing from here
         // on may apply.
         return j.substr(0, b) + j.substr(e);
       },
       kDamaged, 0, true},
      {"swapped with the next",
       [](const std::string& j, std::size_t b, std::size_t e, std::size_t n) {
         return j.substr(0, b) + j.substr(e, n - e) + j.substr(b, e - b) + j.substr(n);
       },
       kDamaged, 0, true},
  };
  for (const Form& form : kForms) {
    JournalRun run(form.enciphered, form.from_file, 11);
    for (int flush = 0; flush < 6; ++flush) run.EditAndFlush();
    const std::string& journal = run.Journal();
    for (const Damage& damage : kDamages) {
      for (std::size_t k = 0; k < run.Entries(); ++k) {
        // The last entry has no next; a journal without its last entry is one that a crash
        // ended an entry sooner.
        if (damage.needs_next && k + 1 == run.Entries()) continue;
        // Six entries have seven offsets, so k + 2 is in range only if a next entry exists; the
        // check above must come first.
        const std::size_t next = damage.needs_next ? run.EntryAt(k + 2) : 0;
        const std::string damaged = damage.make(journal, run.EntryAt(k), run.EntryAt(k + 1), next);
        const auto replayed = run.Replay(damaged);
        const std::string where =
            std::string(form.name) + ", entry " + std::to_string(k) + " " + damage.what;
        // Repeating entry 2, for instance, must leave three entries applied, end at EntryAt(3) and
        // give the image after three.
        const std::size_t applied = k + damage.applied;
        EXPECT_EQ(replayed.replay.entries, applied) << where;
        EXPECT_EQ(replayed.replay.end, run.EntryAt(applied)) << where;
        EXPECT_EQ(replayed.replay.stop, damage.stop) << where;
        EXPECT_TRUE(replayed.image == run.ImageAfter(applied)) << where;
      }
    }
  }
}

TEST(RecoveryJournalTest, EntriesOfAnotherJournalOrKeyDoNotApply) {
  // Both runs use one seed, so they make the same edits and their entries differ only through the
  // journal they belong to.
  JournalRun first(true, true, 3);
  JournalRun second(true, true, 3);
  first.EditAndFlush();
  second.EditAndFlush();
  // The same key and the same edits, but another journal's id.
  const std::string spliced =
      first.Journal().substr(0, first.EntryAt(0)) + second.Journal().substr(second.EntryAt(0));
  EXPECT_EQ(first.Replay(spliced).replay.stop, JournalReplay::Stop::kDamaged);

  // The parameters stay the same and only the key bytes differ, as with a wrong password for the
  // same file.
  const StrongKey other = StrongKey::FromMaterial(TestKey().Parameters(), std::string(64, 'z'));
  const JournalKey other_key(other);
  auto opened = ReadJournalHeader(first.Journal());
  ASSERT_TRUE(opened.Ok());
  EXPECT_TRUE(CheckJournalKey(first.Journal(), opened.Value(), TestJournalKey()).Ok());
  const Status wrong = CheckJournalKey(first.Journal(), opened.Value(), other_key);
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.GetError().kind, ErrorKind::WrongPassword);
  // Replaying with the wrong key is not an error in itself; it just finds no entry it can apply.
  EXPECT_EQ(first.Replay(first.Journal(), &other_key).replay.entries, 0u);
}

TEST(RecoveryJournalTest, AnEncipheredJournalShowsNoNoteText) {
  JournalRun run(true, true, 5);
  run.Table().Assign(2, NoteField::Text, "my secret plans");
  run.Flush();
  EXPECT_EQ(run.Journal().find("secret"), std::string::npos);
  // The name was not edited, but a changed note is written with all its fields, so it has to be
  // hidden as well.
  EXPECT_EQ(run.Journal().find("note 2"), std::string::npos);
}

TEST(RecoveryJournalTest, TheHeaderReadsBackAndRefusesEveryChange) {
  for (const bool enciphered : {false, true}) {
    JournalHeader header;
    header.database_path = "/data/my notes.txt";
    header.from_file = true;
    header.file_form = DatabaseForm::Strong;
    header.file_stamp = {true, 11, 22, 33, -44, 55};
    const JournalWriter writer(header, enciphered ? &TestJournalKey() : nullptr);
    const std::string bytes = writer.Header();
    // The bytes added after the header show that it knows its own length: entries_at must point at
    // them.
    auto opened = ReadJournalHeader(bytes + "entries follow");
    ASSERT_TRUE(opened.Ok()) << opened.GetError().message;
    const JournalHeader& read = opened.Value().header;
    EXPECT_EQ(read.database_path, header.database_path);
    EXPECT_TRUE(read.from_file);
    EXPECT_EQ(read.file_form, DatabaseForm::Strong);
    EXPECT_EQ(read.file_stamp, header.file_stamp);
    // The writer chooses the id, so it is compared with the writer's own record, not with the
    // header passed in.
    EXPECT_EQ(read.id, writer.Info().id);
    EXPECT_EQ(read.enciphered, enciphered);
    EXPECT_EQ(opened.Value().entries_at, bytes.size());
    if (enciphered) {
      EXPECT_EQ(read.kdf, TestKey().Parameters());
    }

    // Flips one bit in each byte in turn, the checksum's own bytes included.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      std::string changed = bytes;
      changed[at] ^= 0x04;
      auto refused = ReadJournalHeader(changed);
      ASSERT_FALSE(refused.Ok()) << "byte " << at << " changed";
      EXPECT_EQ(refused.GetError().kind, ErrorKind::Damaged);
    }
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      ASSERT_FALSE(ReadJournalHeader(bytes.substr(0, size)).Ok()) << "cut to " << size;
    }
  }
}

// A header sealed anew after a change, as someone who wants the program to obey it would.
std::string Resealed(std::string header) {
  auto* bytes = reinterpret_cast<unsigned char*>(header.data());
  // The last 16 bytes are a BLAKE2b hash, made without a key, of everything before them, so the
  // header must be longer than that.
  crypto_generichash(bytes + header.size() - 16, 16, bytes, header.size() - 16, nullptr, 0);
  return header;
}

TEST(RecoveryJournalTest, AHeaderAskingForAbsurdKeyDerivationIsRefused) {
  const std::string header = JournalWriter(JournalHeader{}, &TestJournalKey()).Header();
  // passes (4 bytes) and memory (8) stand before the salt, the key check and the checksum.
  const std::size_t memory_at = header.size() - 16 - 16 - 16 - 8;
  std::string greedy = header;
  // Byte 5 of a number stored lowest byte first counts in units of 2^40, so this asks for at least
  // 127 * 2^40.
  greedy[memory_at + 5] = 0x7f;  // terabytes
  auto refused = ReadJournalHeader(Resealed(greedy));
  ASSERT_FALSE(refused.Ok());
  // The message shows that the limit refused the header and not its checksum.
  EXPECT_NE(refused.GetError().message.find("key derivation"), std::string::npos);
  // The control: resealing an unchanged header gives one that reads, so Resealed() follows the
  // real layout.
  EXPECT_TRUE(ReadJournalHeader(Resealed(header)).Ok());
}

// Entries sealed properly whose operations do not fit the notes: a journal made up by
// hand. Each is refused whole, even where an operation before the bad one would fit.
TEST(RecoveryJournalTest, OperationsThatDoNotFitAreRefusedWhole) {
  struct Case {
    const char* what;
    std::string operations;
  };
  // Writes a number lowest byte first: number(258, 4) is 02 01 00 00.
  auto number = [](std::uint64_t value, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
  };
  // Builds the operation that writes one whole note: a kind byte, a 4-byte index, then each field
  // after its 2-byte length. Cut to 12 bytes, it holds 5 bytes of head, two fields of 3 bytes and
  // half of the third one's length.
  auto put = [&](std::uint64_t index, std::string_view text = "x") {
    std::string op = "\x01" + number(index, 4);
    for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
      const std::string_view field = f == 5 ? text : "f";
      op += number(field.size(), 2) + std::string(field);
    }
    return op;
  };
  const std::string fine = put(1, "changed first");  // the base has notes 0 to 3
  // Most cases break one rule and keep the others. The order past the end, for example, lists 0, 1
  // and 2 properly, but three places from index 2 reach 5 where the table has 4 records.
  const Case kCases[] = {
      {"a note past the end", fine + put(5)},
      {"a field wider than its width", fine + put(1, std::string(5001, 'w'))},
      {"a field cut short", fine + put(1).substr(0, 12)},
      {"the placeholder removed", fine + "\x02" + number(1, 4) + number(0, 4)},
      {"a note removed twice", fine + "\x02" + number(2, 4) + number(2, 4) + number(2, 4)},
      {"removals out of order", fine + "\x02" + number(2, 4) + number(3, 4) + number(1, 4)},
      {"a removal past the end", fine + "\x02" + number(1, 4) + number(4, 4)},
      {"no note removed", fine + "\x02" + number(0, 4)},
      {"a removal count past the entry", fine + "\x02" + number(1'000'000'000, 4)},
      {"an order that is no order",
       fine + "\x03" + number(1, 4) + number(2, 4) + number(0, 4) + number(0, 4)},
      {"an order past the end",
       fine + "\x03" + number(2, 4) + number(3, 4) + number(0, 4) + number(1, 4) + number(2, 4)},
      {"view marks for too few notes", fine + "\x04" + number(3, 4) + "111"},
      {"a table of no notes", fine + "\x05" + number(0, 4)},
      {"a table of more notes than the entry holds", fine + "\x05" + number(9, 4)},
      {"an Encrypt switch neither on nor off", fine + "\x06\x02"},
      {"an operation of no known kind", fine + "\x09"},
  };
  const NotesTable base = BaseNotes(3);
  for (const Case& c : kCases) {
    JournalHeader header;
    header.from_file = true;
    JournalWriter writer(header, nullptr);
    // The eight zero bytes are the entry's time, which Payload() would otherwise put before the
    // operations. Seal() makes the entry genuine, so only its operations can be the reason for the
    // stop.
    const std::string journal = writer.Header() + writer.Seal(number(0, 8) + c.operations);
    auto opened = ReadJournalHeader(journal);
    ASSERT_TRUE(opened.Ok());
    NotesTable table(base);
    auto replay = ReplayJournal(journal, opened.Value(), nullptr, table);
    // Damage inside the entries is told by `stop`; the replay itself still succeeds.
    ASSERT_TRUE(replay.Ok()) << c.what;
    EXPECT_EQ(replay.Value().stop, JournalReplay::Stop::kDamaged) << c.what;
    EXPECT_EQ(replay.Value().entries, 0u) << c.what;
    // Would fail if operations were applied as they are read, since the sound one before the bad
    // one changes note 1.
    EXPECT_TRUE(ImageOf(table) == ImageOf(base)) << c.what;
  }
}

TEST(RecoveryJournalTest, TheEncryptSwitchAndTheTimeOfTheLastEntryComeBack) {
  JournalHeader header;
  header.from_file = true;
  JournalWriter writer(header, nullptr);
  // Built without a recorder, since the switch is not an edit of any note.
  JournalOperations on;
  on.EncryptSwitch(true);
  JournalOperations off;
  off.EncryptSwitch(false);
  std::string journal = writer.Header();
  journal += writer.Seal(on.Payload(1000));
  journal += writer.Seal(off.Payload(2000));
  auto opened = ReadJournalHeader(journal);
  ASSERT_TRUE(opened.Ok());
  NotesTable table = BaseNotes(2);
  auto replay = ReplayJournal(journal, opened.Value(), nullptr, table);
  ASSERT_TRUE(replay.Ok());
  // The later entry wins for both: on at 1000, then off at 2000.
  EXPECT_EQ(replay.Value().encrypt_switch, false);
  EXPECT_EQ(replay.Value().last_time, 2000);
  EXPECT_EQ(replay.Value().entries, 2u);
}

}  // namespace
}  // namespace vellumkit
