/*
 * Collects the event mentions of all notes into rows and sorts those rows by a clicked column.
 * AllEventRows yields them in note order; EventSort then reorders the caller's vector in place and
 * returns where each row came from. Comparison ignores case, by folded keys for UTF-8 and byte by
 * byte for Windows-1252.
 */
#include "events/all_events.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "base/unicode_text.h"
#include "events/event_lines.h"

namespace vellumkit {

namespace {

// The capital of a Windows-1252 letter, as the system maps 8-bit text; ß, µ and the
// letters without a capital in the code page stay.
unsigned char UpperCase1252(unsigned char c) {
  // Here a capital lies 0x20 below its letter, 0xE9 becoming 0xC9; 0xF7 is the division sign and
  // has none.
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return UpperCase1252(static_cast<unsigned char>(x)) <
           UpperCase1252(static_cast<unsigned char>(y));
  });
}

const std::string& TextOf(const EventRow& row, EventColumn column) {
  switch (column) {
    case EventColumn::Event:
      return row.event;
    case EventColumn::Date:
      return row.date;
    // Pos would end up here too, but ColumnClicked returns before it compares by that column.
    default:
      return row.name;
  }
}

}  // namespace

std::vector<EventRow> AllEventRows(const NotesTable& table) {
  std::vector<EventRow> rows;
  // Notes are numbered from 1 and UpperBound is itself a valid number; `i` becomes the row's pos.
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    table.Prefetch(i + 3);
    for (const EventMention& event : FindEventMentions(table.Stored(i, NoteField::Text))) {
      rows.push_back({std::string(table.Trimmed(i, NoteField::Name)), std::string(event.next_word),
                      std::string(event.word_after), i});
    }
  }
  return rows;
}

std::string AllEventsCaption(std::size_t rows) {
  return "Vellumkit Events:  (" + std::to_string(rows) + ")";
}

std::vector<std::size_t> EventSort::ColumnClicked(std::vector<EventRow>& rows, EventColumn column,
                                                  CodePage code_page) {
  // Flips at every click, whichever column it is on, and also for Pos, which leaves the rows as
  // they are.
  m_ascending = !m_ascending;
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (column == EventColumn::Pos) return order;
  if (code_page == CodePage::Utf8) {
    std::vector<std::string> keys(rows.size());
    // Folded once per row, not again in each comparison.
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = FoldCaseUtf8(TextOf(rows[i], column));
    // Descending swaps the operands instead of reversing the result, so rows with equal keys keep
    // their previous order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return m_ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const std::string& x = TextOf(rows[a], column);
      const std::string& y = TextOf(rows[b], column);
      return m_ascending ? LessIgnoringCase(x, y) : LessIgnoringCase(y, x);
    });
  }
  std::vector<EventRow> sorted;
  sorted.reserve(rows.size());
  // Rows move only now, since the comparisons read them by their old index. Names b, a, c sorted
  // ascending give the order 1, 0, 2: each entry is the former index of the row now at that place.
  for (std::size_t before : order) sorted.push_back(std::move(rows[before]));
  rows = std::move(sorted);
  return order;
}

}  // namespace vellumkit
