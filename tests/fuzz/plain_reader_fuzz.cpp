// Any bytes as a plain database: the reader gives one record per separator and more; a table
// that the plain-form check lets through comes back from a save and a load as the form keeps
// it; and written encrypted with the right password, it is never taken for a wrong one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "store/database_form.h"
#include "store/encrypted_form.h"
#include "store/plain_form.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using fuzzing::Require;

using testing::RecordBytes;

// The text that a plain save and load give back: without its trailing blanks and line ends,
// with the writer's line end after every note but the last, within the field's width.
std::string TextAfterReload(std::string_view stored_text, bool last) {
  std::string text(stored_text);
  const auto end = text.find_last_not_of(" \r\n");
  text.resize(end == std::string::npos ? 0 : end + 1);
  if (!last) text += "\r\n";
  if (text.size() > NoteRecord::kTextWidth) text.resize(NoteRecord::kTextWidth);
  return text;
}

void CheckReload(const NotesTable& table) {
  const std::string saved = FormatPlainDatabase(table);
  Require(FormOfFile(std::string_view(saved).substr(0, kFormProbeSize), saved.size()) ==
              FileForm{DatabaseForm::Plain},
          "an accepted table is read as plain notes again");
  const NotesTable loaded = ParsePlainDatabase(saved);
  Require(loaded.Count() == table.Count(), "an accepted table reloads with as many records");
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const auto same = [&](NoteField field) {
      return table.Trimmed(i, field) == loaded.Trimmed(i, field);
    };
    Require(same(NoteField::Name), "name reloads");
    Require(same(NoteField::Category), "category reloads");
    Require(same(NoteField::Date), "date stamp reloads");
    Require(same(NoteField::InView), "view mark reloads");
    Require(TextAfterReload(table.Stored(i, NoteField::Text), i == table.UpperBound()) ==
                loaded.Stored(i, NoteField::Text),
            "text reloads");
  }
  Require(FormatPlainDatabase(loaded) == saved, "a second save writes the same bytes");
}

void CheckEncryptedCopy(const NotesTable& table) {
  const std::string file = FormatEncryptedDatabase(table, "fuzz");
  auto loaded = DecodeEncryptedDatabase(std::string_view(file).substr(1), "fuzz", false);
  Require(loaded.Ok(), "a table read from the plain form, saved encrypted, is questioned");
  Require(loaded.Value().Count() == table.Count(), "the encrypted copy has every record");
  for (std::size_t i = 0; i < table.Count(); ++i) {
    Require(RecordBytes(loaded.Value(), i) == RecordBytes(table, i),
            "the encrypted copy is byte for byte");
  }
}

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const NotesTable table = ParsePlainDatabase(content);
  fuzzing::Require(table.Count() == CountPlainRecords(content), "one record per chunk");
  if (!FindPlainFormProblem(table)) CheckReload(table);
  CheckEncryptedCopy(table);
  return 0;
}
