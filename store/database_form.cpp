#include "store/database_form.h"

#include "store/encrypted_form.h"
#include "store/note_record.h"
#include "store/strong_form.h"

namespace vellumkit {

namespace {

// A plain file this program wrote ends its first line (a note's name, 50 bytes at most)
// with CR LF within its first kFormProbeSize bytes.
static_assert(kFormProbeSize == NoteRecord::kNameWidth + 2);

std::size_t BytesApart(std::string_view a, std::string_view b) {
  std::size_t apart = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) apart += a[i] != b[i] ? 1 : 0;
  return apart;
}

}  // namespace

FileForm FormOfFile(std::string_view start, std::uint64_t size) {
  if (start.starts_with(kStrongMagic)) return {DatabaseForm::Strong};
  if (start.size() >= kStrongMagic.size() && BytesApart(start, kStrongMagic) == 1) {
    return {DatabaseForm::Strong, true};
  }
  if (size > 0 && size < kStrongMagic.size() && start.size() == size &&
      kStrongMagic.starts_with(start)) {
    return {DatabaseForm::Strong, true};
  }
  if (start.starts_with(kEncryptedMarker)) return {DatabaseForm::Encrypted};
  const bool classic_size = size > kRecordSize && (size - 1) % kRecordSize == 0;
  if (classic_size && start.substr(0, kFormProbeSize).find("\r\n") == std::string_view::npos) {
    return {DatabaseForm::Encrypted, true};
  }
  return {DatabaseForm::Plain};
}

}  // namespace vellumkit
