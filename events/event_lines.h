#pragma once

#include <string_view>
#include <vector>

#include "store/note_record.h"

namespace vellumkit {

inline constexpr std::string_view kEventWord = "Event:";

// One "Event:" word of a note's text, with both readings of the name and date that belong
// to it. The report takes the line's second and third fields, wherever the word stands;
// the all-events window takes the two words that follow it. They agree for a line that
// begins with "Event:" and has single spaces between its words.
struct EventMention {
  std::string_view line_name;   // the line's second field
  std::string_view line_date;   // the line's third field
  std::string_view next_word;   // the word after "Event:"; empty when there is none
  std::string_view word_after;  // the word after that
  friend bool operator==(const EventMention&, const EventMention&) = default;
};

// The "Event:" words of `text`, in line order and then word order. Lines end at CR LF; words
// are the pieces between single spaces and must equal "Event:" exactly; fields are the
// pieces between single spaces, CRs or LFs. The two words after each "Event:" are skipped,
// so a further "Event:" counts only from the third word on.
std::vector<EventMention> FindEventMentions(std::string_view text);

}  // namespace vellumkit
