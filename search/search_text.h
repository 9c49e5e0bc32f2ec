#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "store/notes_table.h"

namespace vellumkit {

// A text searched as if its pieces were joined, while they stay where they lie: the
// searchable text of a note is read from the table's own bytes, never copied.
class SearchText {
 public:
  static constexpr std::size_t kMostPieces = 9;

  SearchText() = default;
  // A text of one piece.
  explicit SearchText(std::string_view whole) { Add(whole, false); }
  // A copy's pieces that the text holds itself lie in the copy.
  SearchText(const SearchText& other);
  SearchText& operator=(const SearchText& other);

  // Appends a piece that lies elsewhere and outlives the text. A joint is one of the short
  // pieces that stand between two others, which an occurrence may cross.
  void Add(std::string_view piece, bool joint);
  // Appends a piece of up to 24 bytes that the text keeps itself.
  void AddOwn(std::string_view piece);

  // The pieces but the last lie, in their order, in `fields`: an occurrence of a term that
  // holds no byte of a joint can then be looked for in `fields` at once.
  void SetFields(std::string_view fields) { m_fields = fields; }
  std::string_view Fields() const { return m_fields; }
  // Whether the pieces lie in Fields() and no byte of a joint is one of the term's
  // (`in_term(byte)`): every occurrence then lies within one piece.
  template <class InTerm>
  bool FieldsHoldEveryOccurrence(InTerm in_term) const {
    if (m_fields.empty()) return false;
    for (std::size_t k = 0; k < m_count; ++k) {
      if (!m_joint[k]) continue;
      for (const char c : m_pieces[k]) {
        if (in_term(static_cast<unsigned char>(c))) return false;
      }
    }
    return true;
  }
  // Where in Fields() a search from byte `from` of the joined text starts: at `from` in its
  // piece, or at the start of the next piece that is no joint; Fields().size() where none is.
  std::size_t FieldsOffset(std::size_t from) const;
  // Where `length` bytes at byte `at` of Fields() lie in the joined text, where they lie
  // wholly within one piece but the last that is no joint.
  struct PiecePlace {
    std::size_t start;      // in the joined text
    std::size_t piece_end;  // the end of the piece that holds them, in the joined text
  };
  std::optional<PiecePlace> PlaceInFields(std::size_t at, std::size_t length) const;

  std::size_t size() const { return m_size; }
  std::size_t PieceCount() const { return m_count; }
  std::string_view Piece(std::size_t k) const { return m_pieces[k]; }
  // Where piece `k` starts in the joined text.
  std::size_t PieceStart(std::size_t k) const { return m_starts[k]; }
  bool IsJoint(std::size_t k) const { return m_joint[k]; }
  // Byte `at` of the joined text (`at` < size()).
  char At(std::size_t at) const;

 private:
  // Only the first m_count of each are set.
  std::array<std::string_view, kMostPieces> m_pieces;
  std::array<std::size_t, kMostPieces> m_starts;
  std::array<bool, kMostPieces> m_joint;
  std::size_t m_count = 0;
  std::size_t m_size = 0;
  std::string_view m_fields;
  std::array<char, 24> m_own;
  std::size_t m_own_size = 0;
};

// The searchable text of note `index`: its name, then a blank and its category, its date
// stamp and its text, each one without its surrounding spaces and left out with its blank
// where it is empty; then `separator` and the note's index in decimal digits. It lasts as
// long as the table stays unchanged.
SearchText RecordText(const NotesTable& table, std::size_t index, std::string_view separator);

}  // namespace vellumkit
