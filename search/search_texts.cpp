#include "search/search_texts.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/windows1252.h"

namespace vellumkit {

namespace {

// LowerCase1252 of every byte, looked up once per byte of the texts.
const std::array<char, 256>& FoldingTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> folding{};
    for (std::size_t b = 0; b < folding.size(); ++b) {
      folding[b] = LowerCase1252(static_cast<char>(b));
    }
    return folding;
  }();
  return table;
}

// Folds the bytes in place. Eight bytes that are all ASCII are folded at once, since only
// their capitals A-Z change: the adds set a byte's top bit from 'A' on and from past 'Z' on.
void Fold(char* text, std::size_t length, const std::array<char, 256>& folding) {
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  std::size_t at = 0;
  for (std::uint64_t word; at + 8 <= length; at += 8) {
    std::memcpy(&word, text + at, 8);
    if ((word & kTopBits) != 0) {
      for (std::size_t k = at; k < at + 8; ++k) {
        text[k] = folding[static_cast<unsigned char>(text[k])];
      }
      continue;
    }
    const std::uint64_t capitals =
        (word + 0x3F3F3F3F3F3F3F3F) & ~(word + 0x2525252525252525) & kTopBits;
    word |= capitals >> 2;  // 0x80 >> 2 is the 0x20 between a capital and its small letter
    std::memcpy(text + at, &word, 8);
  }
  for (; at < length; ++at) text[at] = folding[static_cast<unsigned char>(text[at])];
}

// At least the size of every note's search text with its separator and its line end, so
// that the buffer is made once at about its size rather than grown by doubling, which
// would hold half as much again and, while it moves, the old buffer beside the new.
std::size_t SearchTextsSizeBound(const NotesTable& table) {
  constexpr std::size_t kJoinsAndEnd = 3 + 1 + 20 + 1;  // blanks, separator, index, line end
  std::size_t size = 0;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    size += kJoinsAndEnd;
    for (NoteField field :
         {NoteField::Name, NoteField::Category, NoteField::Date, NoteField::Text}) {
      size += table.Stored(i, field).size();
    }
  }
  return size;
}

// Fills `texts` anew over the memory it already holds: a rebuild after an edit then writes
// into pages the system has handed over already, which costs far less than new ones.
void RebuildSearchTexts(const NotesTable& table, bool folded, SearchTexts& texts) {
  const std::array<char, 256>& folding = FoldingTable();
  texts.buffer.clear();
  texts.starts.clear();
  texts.folded = folded;
  texts.revision = table.Revision();
  texts.starts.reserve(table.UpperBound() + 1);
  texts.buffer.reserve(SearchTextsSizeBound(table));
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    texts.starts.push_back(texts.buffer.size());
    const std::size_t from = texts.buffer.size();
    AppendRecordText(texts.buffer, table, i, " ");
    if (folded) Fold(texts.buffer.data() + from, texts.buffer.size() - from, folding);
    texts.buffer += '\n';
  }
  texts.starts.push_back(texts.buffer.size());
}

}  // namespace

std::string RecordText(const NotesTable& table, std::size_t index, std::string_view separator) {
  std::string text;
  AppendRecordText(text, table, index, separator);
  return text;
}

void AppendRecordText(std::string& text, const NotesTable& table, std::size_t index,
                      std::string_view separator) {
  const auto append = [&text](std::string_view field) {
    if (field.empty()) return;
    text += ' ';
    text += field;
  };
  text += table.Trimmed(index, NoteField::Name);
  append(table.Trimmed(index, NoteField::Category));
  append(table.Trimmed(index, NoteField::Date));
  append(table.Trimmed(index, NoteField::Text));
  text += separator;
  char number[24];
  const auto written = std::to_chars(number, number + sizeof number, index);
  text.append(number, written.ptr);
}

SearchTexts BuildSearchTexts(const NotesTable& table, bool folded) {
  SearchTexts texts;
  RebuildSearchTexts(table, folded, texts);
  return texts;
}

const SearchTexts& SearchTextCache::For(const NotesTable& table, bool folded) {
  SearchTexts& texts = m_texts[folded ? 1 : 0];
  if (texts.revision != table.Revision() || texts.starts.empty()) {
    RebuildSearchTexts(table, folded, texts);
  }
  return texts;
}

}  // namespace vellumkit
