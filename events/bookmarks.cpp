/*
 * Adds and removes a marker line in the texts of a notes table. The string functions build new
 * strings, and the table functions read a note first and write it back only when the marker test
 * calls for it.
 */
#include "events/bookmarks.h"

#include <utility>

#include "events/text_pieces.h"

namespace vellumkit {

namespace {

// Replaces each occurrence of `what`, from left to right without overlaps, by one space.
std::string ReplacedBySpace(std::string_view text, std::string_view what) {
  // Pieces returns at least one piece, even for empty text, so front() is valid.
  const std::vector<std::string_view> pieces = Pieces(text, what);
  std::string out(pieces.front());
  for (std::size_t i = 1; i < pieces.size(); ++i) out.append(" ").append(pieces[i]);
  return out;
}

}  // namespace

bool HoldsBookmark(std::string_view text) {
  return text.find(kBookmarkMarker) != std::string_view::npos;
}

std::string BookmarkedText(std::string_view text) {
  return std::string(TrimSpaces(text)).append("\r\n").append(kBookmarkMarker);
}

std::string TextWithoutBookmarks(std::string_view text) {
  // The marker with its CR LF goes first: "a\r\n:Bookmark:" becomes "a ", while taking the bare
  // marker first would leave the line break behind.
  return ReplacedBySpace(ReplacedBySpace(text, std::string("\r\n").append(kBookmarkMarker)),
                         kBookmarkMarker);
}

bool AddBookmarkToNote(NotesTable& table, std::size_t index) {
  if (index < 1 || index > table.UpperBound()) return false;
  const std::string_view text = table.Stored(index, NoteField::Text);
  if (HoldsBookmark(text)) return false;
  table.Assign(index, NoteField::Text, BookmarkedText(text));
  return true;
}

void ClearBookmarks(NotesTable& table) {
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    const std::string_view text = table.Stored(i, NoteField::Text);
    // With no marker anywhere the table stays unwritten.
    if (HoldsBookmark(text)) table.Assign(i, NoteField::Text, TextWithoutBookmarks(text));
  }
}

}  // namespace vellumkit
