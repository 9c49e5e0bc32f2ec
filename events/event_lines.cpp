#include "events/event_lines.h"

namespace vellumkit {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(' ', start);
    words.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return words;
    start = end + 1;
  }
}

// Field `n` of the line, counted from 0; empty when the line has fewer. A field holds no
// space, so the trimming that the fields get leaves them as they are.
std::string_view Field(std::string_view line, int n) {
  std::size_t start = 0;
  for (; n > 0; --n) {
    start = line.find_first_of(" \r\n", start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  return line.substr(start, line.find_first_of(" \r\n", start) - start);
}

void AddMentions(std::string_view line, std::vector<EventMention>& mentions) {
  if (line.find(kEventWord) == std::string_view::npos) return;
  const std::vector<std::string_view> words = Words(line);
  const auto word = [&](std::size_t k) { return k < words.size() ? words[k] : std::string_view{}; };
  for (std::size_t k = 0; k < words.size();) {
    if (words[k] != kEventWord) {
      ++k;
      continue;
    }
    mentions.push_back({Field(line, 1), Field(line, 2), word(k + 1), word(k + 2)});
    k += 3;
  }
}

}  // namespace

std::vector<EventMention> FindEventMentions(std::string_view text) {
  std::vector<EventMention> mentions;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    AddMentions(text.substr(start, end - start), mentions);
    if (end == std::string_view::npos) return mentions;
    start = end + 2;
  }
}

std::vector<EventMention> NoteEventMentions(const NoteRecord& note) {
  const std::string_view text = RawField(note.Text);
  // Most notes hold no event: one search of the field settles them before any trimming.
  if (text.find(kEventWord) == std::string_view::npos) return {};
  return FindEventMentions(TrimTrailingSpaces(text));
}

}  // namespace vellumkit
