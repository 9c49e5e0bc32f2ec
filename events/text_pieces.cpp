/*
 * Splits text into views of it, so the text must outlive the result.
 */
#include "events/text_pieces.h"

namespace vellumkit {

std::vector<std::string_view> Pieces(std::string_view text, std::string_view separator) {
  // An empty separator would be found at the same place forever, and the loop would not end.
  if (separator.empty()) return {text};
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + separator.size();
  }
}

}  // namespace vellumkit
