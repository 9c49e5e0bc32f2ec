#include "events/bookmarks.h"

#include <utility>

namespace vellumkit {

namespace {

// Replaces each occurrence of `what`, from left to right without overlaps, by one space.
std::string ReplacedBySpace(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t start = 0;;) {
    const std::size_t found = text.find(what, start);
    out.append(text.substr(start, found - start));
    if (found == std::string_view::npos) return out;
    out += ' ';
    start = found + what.size();
  }
}

}  // namespace

bool HoldsBookmark(std::string_view text) {
  return text.find(kBookmarkMarker) != std::string_view::npos;
}

std::string BookmarkedText(std::string_view text) {
  return std::string(TrimSpaces(text)).append("\r\n").append(kBookmarkMarker);
}

std::string TextWithoutBookmarks(std::string_view text) {
  return ReplacedBySpace(ReplacedBySpace(text, std::string("\r\n").append(kBookmarkMarker)),
                         kBookmarkMarker);
}

bool AddBookmarkToNote(NotesTable& table, std::size_t index) {
  if (index < 1 || index > table.UpperBound()) return false;
  const std::string_view text = RawField(std::as_const(table)[index].Text);
  if (HoldsBookmark(text)) return false;
  AssignField(table[index].Text, BookmarkedText(text));
  return true;
}

void ClearBookmarks(NotesTable& table) {
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    const std::string_view text = RawField(std::as_const(table)[i].Text);
    // With no marker anywhere the table stays unwritten, and the search keeps its texts.
    if (HoldsBookmark(text)) AssignField(table[i].Text, TextWithoutBookmarks(text));
  }
}

}  // namespace vellumkit
