#include "events/event_lines.h"

#include "events/text_pieces.h"

namespace vellumkit {

namespace {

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
  const std::vector<std::string_view> words = Pieces(line, " ");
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
  // Most notes hold no event: one search of the text settles them.
  if (text.find(kEventWord) == std::string_view::npos) return {};
  std::vector<EventMention> mentions;
  for (const std::string_view line : Pieces(text, "\r\n")) AddMentions(line, mentions);
  return mentions;
}

}  // namespace vellumkit
