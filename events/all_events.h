#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// One row of the all-events window; texts are the notes' own, in the table's code page.
struct EventRow {
  std::string name;   // the note's name, trimmed
  std::string event;  // the word after "Event:"
  std::string date;   // the word after that, as written
  std::size_t pos;    // the note's index in the table
  friend bool operator==(const EventRow&, const EventRow&) = default;
};

// Every "Event:" word of notes 1 to the last, in note, line and word order.
std::vector<EventRow> AllEventRows(const NotesTable& table);

// "Vellumkit Events:  (3)": the window's caption once its rows are in.
std::string AllEventsCaption(std::size_t rows);

// The columns of the window, numbered as its list numbers them.
enum class EventColumn { Name = 1, Event = 2, Date = 3, Pos = 4 };

// The sort of the all-events rows. One direction serves the whole run of the program, so it
// carries from one window to the next: every column click flips it, then sorts.
class EventSort {
 public:
  // Flips the direction and sorts by the column's text, ascending when the direction is now
  // up, comparing characters upper-cased (UTF-8 text folded as FoldCaseUtf8 folds it); rows
  // that compare equal keep their order. The hidden "Pos" column only flips the direction.
  // Returns, for each place in the new order, the place its row had before, so that a list's
  // selection can move with its row.
  std::vector<std::size_t> ColumnClicked(std::vector<EventRow>& rows, EventColumn column,
                                         CodePage code_page = CodePage::Windows1252);
  bool Ascending() const { return m_ascending; }

 private:
  bool m_ascending = false;
};

}  // namespace vellumkit
