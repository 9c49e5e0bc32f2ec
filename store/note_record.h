#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/code_page.h"

namespace vellumkit {

// One note as it lies, byte for byte, in the enciphered file forms. Every field is
// fixed-width 8-bit text in the database's code page with no terminator, filled up with
// spaces.
struct NoteRecord {
  static constexpr std::size_t kNameWidth = 50;
  static constexpr std::size_t kCategoryWidth = 50;
  static constexpr std::size_t kDateWidth = 20;
  static constexpr std::size_t kNodeWidth = 15;
  static constexpr std::size_t kInViewWidth = 1;
  static constexpr std::size_t kTextWidth = 5000;

  char Name[kNameWidth];
  char Category[kCategoryWidth];
  char Date[kDateWidth];
  char Node[kNodeWidth];
  char InView[kInViewWidth];
  char Text[kTextWidth];
};

static_assert(sizeof(NoteRecord) == 5136);
static_assert(offsetof(NoteRecord, Name) == 0);
static_assert(offsetof(NoteRecord, Category) == 50);
static_assert(offsetof(NoteRecord, Date) == 100);
static_assert(offsetof(NoteRecord, Node) == 120);
static_assert(offsetof(NoteRecord, InView) == 135);
static_assert(offsetof(NoteRecord, Text) == 136);

inline constexpr std::size_t kRecordSize = sizeof(NoteRecord);

// The fields of a note, in the order of the record.
enum class NoteField : std::uint8_t { Name, Category, Date, Node, InView, Text };
inline constexpr std::size_t kNoteFieldCount = 6;

constexpr std::size_t FieldWidth(NoteField field) {
  constexpr std::size_t kWidths[] = {NoteRecord::kNameWidth,   NoteRecord::kCategoryWidth,
                                     NoteRecord::kDateWidth,   NoteRecord::kNodeWidth,
                                     NoteRecord::kInViewWidth, NoteRecord::kTextWidth};
  return kWidths[static_cast<std::size_t>(field)];
}

constexpr std::size_t FieldOffset(NoteField field) {
  constexpr std::size_t kOffsets[] = {offsetof(NoteRecord, Name),   offsetof(NoteRecord, Category),
                                      offsetof(NoteRecord, Date),   offsetof(NoteRecord, Node),
                                      offsetof(NoteRecord, InView), offsetof(NoteRecord, Text)};
  return kOffsets[static_cast<std::size_t>(field)];
}

// The six fields of one note in the order of NoteField, each any length up to its width.
using NoteFields = std::array<std::string_view, kNoteFieldCount>;

// The fields of a record's bytes `record` (kRecordSize of them), each its whole width.
NoteFields FieldsOfRecord(const char* record);
inline NoteFields FieldsOf(const NoteRecord& record) {
  return FieldsOfRecord(reinterpret_cast<const char*>(&record));
}

// Copies at most the field's width of `text` and fills the rest with spaces.
template <std::size_t Width>
void AssignField(char (&field)[Width], std::string_view text) {
  const std::size_t n = text.size() < Width ? text.size() : Width;
  text.copy(field, n);
  for (std::size_t i = n; i < Width; ++i) field[i] = ' ';
}

// The field as stored, all of its bytes.
template <std::size_t Width>
std::string_view RawField(const char (&field)[Width]) {
  return {field, Width};
}

// Removes leading and trailing spaces only: NUL, TAB, CR and LF stay.
std::string_view TrimSpaces(std::string_view text);
std::string_view TrimTrailingSpaces(std::string_view text);
// What a field keeps of `text`: at most its width, cut between two characters of the code
// page, without the spaces that would end it.
std::string_view StoredFormOf(NoteField field, std::string_view text,
                              CodePage code_page = CodePage::Windows1252);

// A record with "-" in all six fields, as the placeholder at index 0 of a new database.
NoteRecord DashRecord();

}  // namespace vellumkit
