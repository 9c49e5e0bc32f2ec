#include "store/note_record.h"

#include <cstdint>
#include <cstring>

namespace vellumkit {

std::string_view TrimTrailingSpaces(std::string_view text) {
  // A field is mostly the spaces that fill it: skip them eight at a time.
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
  std::size_t end = text.size();
  for (std::uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != kEightSpaces) break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view TrimSpaces(std::string_view text) {
  text = TrimTrailingSpaces(text);
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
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
