#include "store/note_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumkit {

namespace {

// Whether the 16 bytes at `bytes` are all spaces, in one comparison where the processor has
// one for 16 bytes.
inline bool SixteenSpaces(const char* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))) == 0xFFFF;
#else
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
  std::uint64_t words[2];
  std::memcpy(words, bytes, sizeof words);
  return ((words[0] ^ kEightSpaces) | (words[1] ^ kEightSpaces)) == 0;
#endif
}

}  // namespace

std::string_view TrimTrailingSpaces(std::string_view text) {
  // A field is mostly the spaces that fill it: they are skipped from the end 64 bytes at a
  // time, then 16, then one by one.
  std::size_t end = text.size();
  const char* bytes = text.data();
  while (end >= 64 && SixteenSpaces(bytes + end - 16) && SixteenSpaces(bytes + end - 32) &&
         SixteenSpaces(bytes + end - 48) && SixteenSpaces(bytes + end - 64)) {
    end -= 64;
  }
  while (end >= 16 && SixteenSpaces(bytes + end - 16)) end -= 16;
  while (end > 0 && bytes[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view StoredFormOf(NoteField field, std::string_view text, CodePage code_page) {
  if (text.size() > FieldWidth(field)) {
    text = text.substr(0, CutPoint(text, FieldWidth(field), code_page));
  }
  return TrimTrailingSpaces(text);
}

std::string_view TrimSpaces(std::string_view text) {
  text = TrimTrailingSpaces(text);
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

NoteFields FieldsOfRecord(const char* record) {
  NoteFields fields;
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    const auto field = static_cast<NoteField>(f);
    fields[f] = {record + FieldOffset(field), FieldWidth(field)};
  }
  return fields;
}

NoteRecord DashRecord() {
  NoteRecord record;
  AssignField(record.Name, "-");
  AssignField(record.Category, "-");
  AssignField(record.Date, "-");
  AssignField(record.Node, "-");
  AssignField(record.InView, "-");
  AssignField(record.Text, "-");
  return record;
}

}  // namespace vellumkit
