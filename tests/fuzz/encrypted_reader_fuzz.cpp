// Any bytes as an encrypted database, the first of them choosing the key: whatever the key
// gives back re-formats to the same image byte for byte (a short last record as spaces), and
// the wrong-password judgement only ever refuses, never changes, what was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "store/encrypted_form.h"
#include "store/text_cipher.h"
#include "support/notes.h"

namespace vellumkit {
namespace {

using fuzzing::Require;

using testing::ImageOf;

}  // namespace
}  // namespace vellumkit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellumkit;
  using fuzzing::Require;
  if (size < 1) return 0;
  const std::size_t key_size = 1 + data[0] % 16;
  if (size < 1 + key_size) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view key = input.substr(1, key_size);
  const std::string_view image = input.substr(1 + key_size);

  auto anyway = DecodeEncryptedDatabase(image, key, true);
  if (!anyway) {
    Require(anyway.GetError().kind == ErrorKind::Damaged, "only a short file fails to open");
    Require(EncryptedRecordCount(image.size()) == 0, "a file with a record is damaged");
    return 0;
  }
  const NotesTable& table = anyway.Value();
  Require(table.Count() == EncryptedRecordCount(image.size()), "record count");

  const std::string file = FormatEncryptedDatabase(table, key);
  Require(file.size() == 1 + table.Count() * kRecordSize && file[0] == kEncryptedMarker,
          "an encrypted file is the marker and whole records");
  const std::size_t present = std::min(image.size(), table.Count() * kRecordSize);
  Require(std::string_view(file).substr(1, present) == image.substr(0, present),
          "the image re-formats byte for byte");
  const std::string tail = ImageOf(table).substr(present);
  Require(tail.find_first_not_of(' ') == std::string_view::npos, "a short record ends in spaces");

  auto checked = DecodeEncryptedDatabase(image, key, false);
  if (checked) {
    Require(ImageOf(checked.Value()) == ImageOf(table), "the checked load reads the same");
    auto again = DecodeEncryptedDatabase(std::string_view(file).substr(1), key, false);
    Require(again.Ok(), "a file saved from an accepted load is questioned");
  } else {
    Require(checked.GetError().kind == ErrorKind::WrongPassword, "the check only questions");
  }
  return 0;
}
