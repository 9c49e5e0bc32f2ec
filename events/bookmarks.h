#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/notes_table.h"

namespace vellumkit {

// A bookmark is this text on a line of its own at the end of a note's text.
inline constexpr std::string_view kBookmarkMarker = ":Bookmark:";

bool HoldsBookmark(std::string_view text);

// The text without leading and trailing spaces, then CR LF and the marker; a note's field
// keeps what fits of it.
std::string BookmarkedText(std::string_view text);

// Every CR LF followed by the marker, then every marker left, replaced by one space.
std::string TextWithoutBookmarks(std::string_view text);

// Bookmarks note `index` unless its text holds the marker already (or there is no such
// note); true when the text was written, so that the caller marks the table dirty.
bool AddBookmarkToNote(NotesTable& table, std::size_t index);

// Takes the markers out of notes 1 to the last.
void ClearBookmarks(NotesTable& table);

}  // namespace vellumkit
