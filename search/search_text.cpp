/*
 * Presents a note as one continuous text made of views into the table's bytes, and translates
 * between positions in that text and in the raw fields. RecordText lays the pieces down in order
 * through Add, with the note's number last, kept in the text's own storage. FieldsOffset and
 * PlaceInFields both leave that last piece out, so a caller scanning the fields has to search the
 * number separately.
 */
#include "search/search_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vellumkit {

SearchText::SearchText(const SearchText& other) { *this = other; }

SearchText& SearchText::operator=(const SearchText& other) {
  if (this == &other) return *this;
  m_count = other.m_count;
  m_size = other.m_size;
  m_fields = other.m_fields;
  m_own_size = other.m_own_size;
  std::copy_n(other.m_own.begin(), m_own_size, m_own.begin());
  const char* own = other.m_own.data();
  for (std::size_t k = 0; k < m_count; ++k) {
    std::string_view piece = other.m_pieces[k];
    // A piece the copy holds itself lies in its own bytes.
    if (!piece.empty() && piece.data() >= own && piece.data() < own + other.m_own.size()) {
      // Without this shift the copy's number would still point into `other` and dangle once that
      // is gone.
      piece = std::string_view(m_own.data() + (piece.data() - own), piece.size());
    }
    m_pieces[k] = piece;
    m_starts[k] = other.m_starts[k];
    m_joint[k] = other.m_joint[k];
  }
  return *this;
}

// The caller must stay within kMostPieces. RecordText can reach exactly 9: the name, three fields
// with a blank each, the separator and the number.
void SearchText::Add(std::string_view piece, bool joint) {
  m_pieces[m_count] = piece;
  m_starts[m_count] = m_size;
  m_joint[m_count] = joint;
  ++m_count;
  m_size += piece.size();
}

void SearchText::AddOwn(std::string_view piece) {
  char* at = m_own.data() + m_own_size;
  std::memcpy(at, piece.data(), piece.size());
  m_own_size += piece.size();
  Add(std::string_view(at, piece.size()), false);
}

// Empty pieces are passed over, as they end where they start. `at` must be below size(), which is
// what ends the loop.
char SearchText::At(std::size_t at) const {
  std::size_t k = 0;
  while (at >= m_starts[k] + m_pieces[k].size()) ++k;
  return m_pieces[k][at - m_starts[k]];
}

std::size_t SearchText::FieldsOffset(std::size_t from) const {
  for (std::size_t k = 0; k + 1 < m_count; ++k) {
    const std::size_t end = m_starts[k] + m_pieces[k].size();
    // For "Tea", a blank and "Food", byte 3 is the joint, so the search starts at the "F"; byte 5
    // starts it one byte into "Food".
    if (m_joint[k] || m_pieces[k].empty() || end <= from) continue;
    return static_cast<std::size_t>(m_pieces[k].data() - m_fields.data()) +
           (from > m_starts[k] ? from - m_starts[k] : 0);
  }
  return m_fields.size();
}

std::optional<SearchText::PiecePlace> SearchText::PlaceInFields(std::size_t at,
                                                                std::size_t length) const {
  for (std::size_t k = 0; k + 1 < m_count; ++k) {
    if (m_joint[k] || m_pieces[k].empty()) continue;
    const auto start = static_cast<std::size_t>(m_pieces[k].data() - m_fields.data());
    // Turns down a match that touches the padding around a trimmed value or runs from one field
    // into the next.
    if (at >= start && at + length <= start + m_pieces[k].size()) {
      return PiecePlace{m_starts[k] + (at - start), m_starts[k] + m_pieces[k].size()};
    }
  }
  return std::nullopt;
}

SearchText RecordText(const NotesTable& table, std::size_t index, std::string_view separator) {
  static constexpr std::string_view kBlank = " ";
  SearchText text;
  // Added even when empty, so a note without a name has a text that starts with a blank if another
  // field follows.
  text.Add(table.Trimmed(index, NoteField::Name), false);
  for (NoteField field : {NoteField::Category, NoteField::Date, NoteField::Text}) {
    const std::string_view value = table.Trimmed(index, field);
    if (value.empty()) continue;
    text.Add(kBlank, true);
    text.Add(value, false);
  }
  text.Add(separator, true);
  // Two fields that no joint stands between could hold an occurrence across their meeting.
  if (!separator.empty()) text.SetFields(table.Bytes(index));
  char number[24];
  const auto written = std::to_chars(number, number + sizeof number, index);
  // `number` ends with this call, so its digits must be copied into the text.
  text.AddOwn(std::string_view(number, static_cast<std::size_t>(written.ptr - number)));
  return text;
}

}  // namespace vellumkit
