#include "events/event_lines.h"

#include <algorithm>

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
  // Most notes hold no event, and most lines of those that do hold none: only the lines
  // around each place of the word are looked at, each once, in their order.
  constexpr std::string_view kLineEnd = "\r\n";
  std::vector<EventMention> mentions;
  for (std::size_t at = text.find(kEventWord); at != std::string_view::npos;) {
    const std::size_t before = at == 0 ? std::string_view::npos : text.rfind(kLineEnd, at - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + kLineEnd.size();
    const std::size_t end = std::min(text.find(kLineEnd, at), text.size());
    AddMentions(text.substr(start, end - start), mentions);
    at = end >= text.size() ? std::string_view::npos : text.find(kEventWord, end);
  }
  return mentions;
}

}  // namespace vellumkit
