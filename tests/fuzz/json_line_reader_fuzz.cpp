// Any bytes as a line of JSON Lines: a line that gives a note which fits the database is
// written again by the export as a line of JSON without a raw control character, and that
// line gives back the very same note.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "imported_note.h"
#include "store/note_export.h"
#include "store/note_import.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using fuzzing::Require;

// The note the line gives, in a table; nothing when it gives none or it does not fit.
std::optional<NotesTable> Imported(std::string_view line) {
  auto note = NoteOfJsonLine(line);
  Require(note || !note.GetError().message.empty(), "a refused line says why");
  return fuzzing::TableOfImported(note);
}

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  using fuzzing::Require;
  const auto table = Imported(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  std::string exported;
  FormatJsonLines(*table, CodePage::Windows1252,
                  [&](std::string_view piece) { exported += piece; });
  Require(exported.ends_with('\n'), "a line ends in LF");
  exported.pop_back();
  for (const char c : exported) {
    Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no raw control character");
  }
  const auto again = Imported(exported);
  Require(again.has_value(), "an exported line is imported");
  Require(testing::RecordBytes(*again, 1) == testing::RecordBytes(*table, 1),
          "the same note comes back byte for byte");
  return 0;
}
