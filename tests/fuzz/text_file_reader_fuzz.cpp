// Any bytes as a text file of a folder being imported: a file that gives a note which fits
// the database is exported as a Markdown file that gives back the same name, category, date
// stamp and text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "imported_note.h"
#include "store/note_export.h"
#include "store/note_import.h"
#include "store/plain_form.h"

namespace vellumkit {
namespace {

using fuzzing::Require;

std::optional<NotesTable> Imported(std::string content) {
  return fuzzing::TableOfImported(
      NoteOfTextFile(TextFile{"Category/note.md", "Category", "note", std::move(content), 0}));
}

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  using fuzzing::Require;
  const auto table = Imported(std::string(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  const auto again = Imported(MarkdownFileOf(*table, 1, CodePage::Windows1252));
  Require(again.has_value(), "an exported note is imported");
  for (const NoteField field : {NoteField::Name, NoteField::Category, NoteField::Date}) {
    Require(again->Trimmed(1, field) == table->Trimmed(1, field), "the same field comes back");
  }
  Require(TrimTextEnd(again->Stored(1, NoteField::Text)) == table->Stored(1, NoteField::Text),
          "the same text comes back");
  return 0;
}
