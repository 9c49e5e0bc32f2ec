/*
 * Splits text at CR LF into at most as many lines as the page holds.
 */
#include "windows/print_lines.h"

#include <algorithm>
#include <cstddef>

namespace vellumkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kEmptyLinesFirst = 2;

}  // namespace

std::vector<std::string> FirstPageLines(std::string_view text, int page_height, int line_height) {
  if (line_height <= 0 || page_height < line_height) return {};
  const std::size_t fit = static_cast<std::size_t>(page_height / line_height);
  // Height 25 at spacing 20 fits one line: one empty line, no text.
  std::vector<std::string> lines(std::min<std::size_t>(fit, kEmptyLinesFirst));
  std::size_t start = 0;
  while (lines.size() < fit) {
    const std::size_t end = text.find(kLineEnd, start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    // The last piece is added even when empty, so text ending in CR LF gains an empty line.
    if (end == std::string_view::npos) break;
    start = end + kLineEnd.size();
  }
  return lines;
}

}  // namespace vellumkit
