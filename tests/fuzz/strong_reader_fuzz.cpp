// Any bytes as a strong database, of either version. The key comes from a stand-in for
// Argon2id, which would make every input take a quarter of a second; the reader still checks
// the limits of each header as it does for a real file, and is never to ask for a key outside
// them. The first byte says how the rest is used:
//   bit 0 clear: the rest is a file; with bit 1 set, its header's key check and checksum are
//                made anew first, so that the reader goes on to the limits, the size and the
//                chunks. Whatever it accepts comes back whole from a save.
//   bit 0 set, bit 2 clear: the rest makes a table (the next byte its size, the bytes after it
//                the records), which is saved (in version 1 when bit 1 is set, else in the
//                current version) and then changed at one place: a changed byte, a cut or
//                added bytes. Only the file left as it was may open; any change is damage,
//                never a wrong password.
//   bit 0 set, bit 2 set: after two bytes that give the number of notes, the rest is sealed as
//                the notes of a file of version 2, as a writer with a fault or a file made up
//                with the key would give them. The reader takes them or calls them damage;
//                what it takes comes back whole from a save.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "store/strong_form.h"
#include "support/notes.h"
#include "support/strong_file.h"

namespace vellumkit {
namespace {

using fuzzing::Require;
using testing::ImageOf;

const StrongKey& FuzzKey() {
  static const StrongKey key =
      StrongKey::FromMaterial({kStrongSaveLimits, {}}, std::string(64, '\x5a'));
  return key;
}

bool Accepted(const KdfLimits& limits) {
  return limits.passes >= kStrongLeastLimits.passes && limits.passes <= kStrongMostLimits.passes &&
         limits.memory >= kStrongLeastLimits.memory && limits.memory <= kStrongMostLimits.memory;
}

// The stand-in for the derivation, which checks what the reader asks of it.
Result<StrongKey> StandInKey(const KdfParameters& parameters) {
  Require(Accepted(parameters.limits), "a key is asked for limits outside those accepted");
  return FuzzKey().Copy();
}

// What the reader takes saves whole in the current version, and reads back so.
void RequireSavesWhole(const LoadedDatabase& loaded) {
  auto again = DecodeStrongDatabase(FormatStrongDatabase(loaded.notes, FuzzKey()), StandInKey);
  Require(again.Ok() && ImageOf(again.Value().notes) == ImageOf(loaded.notes) &&
              again.Value().version == kStrongVersion,
          "an accepted table saves whole");
}

void ReadAsAFile(std::string file, bool reseal) {
  if (reseal) file = testing::Resealed(file, &FuzzKey());
  auto loaded = DecodeStrongDatabase(file, StandInKey);
  if (!loaded) {
    const ErrorKind kind = loaded.GetError().kind;
    Require(kind == ErrorKind::Damaged || kind == ErrorKind::OutOfMemory ||
                kind == ErrorKind::TooLarge || (!reseal && kind == ErrorKind::WrongPassword),
            "a file is refused as damaged, too large or, unsealed, for its password");
    return;
  }
  const LoadedDatabase& database = loaded.Value();
  if (database.version == 1) {
    Require(StrongV1RecordCount(file.size()) == database.notes.Count(),
            "the size tells the records");
  } else {
    std::uint64_t notes = 0;
    for (std::size_t i = 4; i-- > 0;) notes = notes << 8 | static_cast<unsigned char>(file[41 + i]);
    Require(notes == database.notes.Count(), "the header tells the notes");
  }
  RequireSavesWhole(database);
}

void ChangeASavedFile(std::string_view input, int version) {
  if (input.size() < 6) return;
  const std::size_t notes = static_cast<unsigned char>(input[0]) % 32;
  const auto kind = static_cast<unsigned char>(input[1]) % 4;
  const std::uint32_t where =
      static_cast<unsigned char>(input[2]) | static_cast<unsigned char>(input[3]) << 8 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(input[4])) << 16;
  const auto what = static_cast<char>(input[5] | 1);  // never 0: a change changes
  const std::string_view fill = input.substr(6);
  NotesTable table;
  for (std::size_t i = 0; i <= notes; ++i) {
    NoteRecord record = DashRecord();
    char* bytes = reinterpret_cast<char*>(&record);
    if (i > 0) std::memset(bytes, 0, kRecordSize);
    if (!fill.empty()) {
      for (std::size_t b = 0; b < kRecordSize; ++b) {
        bytes[b] = fill[(i * kRecordSize + b) % fill.size()];
      }
    }
    table.Append(record);
  }
  std::string file = version == 1 ? testing::Version1File(table, FuzzKey())
                                  : FormatStrongDatabase(table, FuzzKey());
  switch (kind) {
    case 1:
      file[where % file.size()] ^= what;
      break;
    case 2:
      file.resize(where % file.size());
      break;
    case 3:
      file.append(1 + where % (2 * kRecordSize), what);
      break;
    default:
      break;
  }
  auto loaded = DecodeStrongDatabase(file, StandInKey);
  if (kind == 0) {
    Require(loaded.Ok() && ImageOf(loaded.Value().notes) == ImageOf(table) &&
                loaded.Value().version == version,
            "a saved file opens whole");
  } else {
    Require(!loaded.Ok() && loaded.GetError().kind == ErrorKind::Damaged, "a change is damage");
  }
}

void SealAsNotes(std::string_view input) {
  if (input.size() < 2) return;
  const std::size_t notes =
      static_cast<unsigned char>(input[0]) | static_cast<std::size_t>(input[1] & 0x3F) << 8;
  const std::string_view content = input.substr(2);
  auto loaded = DecodeStrongDatabase(testing::SealVersion2(FuzzKey(), content, notes), StandInKey);
  if (!loaded) {
    Require(loaded.GetError().kind == ErrorKind::Damaged,
            "notes that do not read right are damage");
    return;
  }
  Require(loaded.Value().notes.Count() == notes, "the header tells the notes");
  RequireSavesWhole(loaded.Value());
}

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    ReadAsAFile(std::string(rest), (data[0] & 2) != 0);
  } else if ((data[0] & 4) == 0) {
    ChangeASavedFile(rest, (data[0] & 2) != 0 ? 1 : kStrongVersion);
  } else {
    SealAsNotes(rest);
  }
  return 0;
}
