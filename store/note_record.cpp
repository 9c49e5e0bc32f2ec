#include "store/note_record.h"

namespace vellumkit {

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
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
