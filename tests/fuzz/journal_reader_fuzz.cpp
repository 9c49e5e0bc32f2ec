// Any bytes as recovery data, replayed over a table of a few notes. The first byte says how
// the rest is used:
//   bit 0 clear: the rest is a journal file. With bit 1 set, only its first bytes are the
//                header's (a checksummed or an enciphered one, made whole), and the rest are
//                payloads, each sealed as an entry, so that the replay goes on to the
//                operations. Whatever the replay applies is whole entries: replaying the
//                journal up to where it stopped gives the same notes and stops at its end.
//   bit 0 set:   the rest drives edits of a table that a recorder follows, a flush after
//                some of them, and then changes the journal at one place: a byte changed, a
//                cut, bytes added, an entry left out. The replay must give the notes as they
//                were after some whole number of entries, and with no change, as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "store/journal_recorder.h"
#include "store/recovery_journal.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using fuzzing::Require;
using testing::ImageOf;
using testing::MakeNote;

const JournalKey& FuzzKey() {
  static const StrongKey strong =
      StrongKey::FromMaterial({kStrongSaveLimits, {}}, std::string(64, '\x5a'));
  static const JournalKey key(strong);
  return key;
}

NotesTable Base() {
  return testing::TableOf({MakeNote("one", "Work", "first"), MakeNote("two", "", "second\r\n"),
                           MakeNote("three", "Home", "")});
}

// Takes bytes from the front of the input as it is asked for them.
class Input {
 public:
  explicit Input(std::string_view bytes) : m_bytes(bytes) {}
  bool Empty() const { return m_bytes.empty(); }
  unsigned Byte() {
    if (m_bytes.empty()) return 0;
    const unsigned byte = static_cast<unsigned char>(m_bytes.front());
    m_bytes.remove_prefix(1);
    return byte;
  }
  std::string_view Take(std::size_t size) {
    const std::string_view taken = m_bytes.substr(0, size);
    m_bytes.remove_prefix(taken.size());
    return taken;
  }

 private:
  std::string_view m_bytes;
};

struct Replayed {
  JournalReplay replay;
  std::string image;
};

// Replays `journal` over the base; nothing when its header is refused.
std::optional<Replayed> Replay(std::string_view journal) {
  auto opened = ReadJournalHeader(journal);
  if (!opened) {
    Require(opened.GetError().kind == ErrorKind::Damaged, "a refused header is damage");
    return std::nullopt;
  }
  const JournalKey* key = opened.Value().header.enciphered ? &FuzzKey() : nullptr;
  NotesTable table = opened.Value().header.from_file ? Base() : NotesTable();
  auto replay = ReplayJournal(journal, opened.Value(), key, table);
  if (!replay) {
    Require(replay.GetError().kind == ErrorKind::OutOfMemory, "a replay fails only for memory");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < table.Count(); ++i) {
    for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
      Require(table.Stored(i, NoteField(f)).size() <= FieldWidth(NoteField(f)),
              "every field fits its width");
    }
  }
  return Replayed{replay.Value(), ImageOf(table)};
}

void ReplayAFile(std::string_view input, bool seal) {
  std::string journal(input);
  if (seal) {
    Input in(input);
    const unsigned how = in.Byte();
    JournalHeader header;
    header.from_file = (how & 1) != 0;
    JournalWriter writer(header, (how & 2) != 0 ? &FuzzKey() : nullptr);
    journal = writer.Header();
    while (!in.Empty()) {
      const unsigned low = in.Byte();
      const unsigned high = in.Byte() & 3;
      const std::string_view payload = in.Take(1 + low + 256 * high);
      journal += writer.Seal(std::string(8, '\0') + std::string(payload));
    }
  }
  const auto replayed = Replay(journal);
  if (!replayed) return;
  Require(replayed->replay.end <= journal.size(), "the replay ends inside the journal");
  const auto again = Replay(std::string_view(journal).substr(0, replayed->replay.end));
  Require(again && again->replay.entries == replayed->replay.entries &&
              again->replay.stop == JournalReplay::Stop::kEnd && again->image == replayed->image,
          "what a replay applies is whole entries");
}

void ChangeAWrittenJournal(std::string_view bytes) {
  Input in(bytes);
  const unsigned how = in.Byte();
  JournalHeader header;
  header.from_file = true;
  JournalWriter writer(header, (how & 1) != 0 ? &FuzzKey() : nullptr);
  NotesTable table = Base();
  JournalRecorder recorder;
  table.Watch(&recorder);
  std::string journal = writer.Header();
  std::vector<std::size_t> ends{journal.size()};
  std::vector<std::string> images{ImageOf(table)};
  for (int step = 0; step < 40 && !in.Empty(); ++step) {
    const unsigned op = in.Byte();
    const std::size_t notes = table.Count();
    const std::size_t index = in.Byte() % notes;
    switch (op % 6) {
      case 0: {
        const auto field = NoteField(in.Byte() % kNoteFieldCount);
        table.Assign(index, field, in.Take(in.Byte()));
        break;
      }
      case 1: {
        const std::string name(in.Take(in.Byte() % 60));
        table.Append(MakeNote(name, "", in.Take(in.Byte())));
        break;
      }
      case 2:
        if (index > 0) table.Remove({index});
        break;
      case 3: {
        std::vector<std::size_t> order(notes - 1);
        std::iota(order.begin(), order.end(), 0);
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(index % notes),
                    order.end());
        table.Reorder(1, order);
        break;
      }
      case 4:
        table.SetInView(index, (op & 8) != 0);
        break;
      default:
        break;
    }
    if (op & 0x80) {
      journal += writer.Seal(recorder.Take(table).Payload(step));
      ends.push_back(journal.size());
      images.push_back(ImageOf(table));
    }
  }
  const unsigned kind = in.Byte() % 5;
  const unsigned low = in.Byte();
  const std::size_t where = (low | in.Byte() << 8) % journal.size();
  switch (kind) {
    case 1:
      journal[where] = static_cast<char>(journal[where] ^ (in.Byte() | 1));
      break;
    case 2:
      journal.resize(where);
      break;
    case 3:
      journal.insert(where, in.Take(1 + in.Byte()));
      break;
    case 4: {
      const std::size_t k = where % ends.size();
      if (k + 1 < ends.size()) journal.erase(ends[k], ends[k + 1] - ends[k]);
      break;
    }
    default:
      break;
  }
  const auto replayed = Replay(journal);
  if (!replayed) {
    Require(kind != 0 && where < ends.front(), "only a changed header is refused");
    return;
  }
  const std::size_t entries = replayed->replay.entries;
  Require(entries < images.size() && replayed->image == images[entries],
          "the notes are those after a whole number of entries");
  if (kind == 0) {
    Require(entries + 1 == images.size() && replayed->replay.stop == JournalReplay::Stop::kEnd,
            "an unchanged journal replays whole");
  }
}

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    ChangeAWrittenJournal(rest);
  } else {
    ReplayAFile(rest, (data[0] & 2) != 0);
  }
  return 0;
}
