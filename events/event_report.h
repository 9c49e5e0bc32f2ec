#pragma once

#include <string>

#include "events/event_dates.h"
#include "store/notes_table.h"

namespace vellumkit {

// The event report for `today`: "Prior 5 days:", "Today:" and "Next 5 days:", each with the
// events of notes 1 to the last whose month and day fall in its window, as lines of three
// spaces, the note's name, TAB, event name, TAB and date; "   none" for an empty window.
// Lines are separated by CR LF; the text is the notes' own (Windows-1252).
std::string EventReportText(const NotesTable& table, CalendarDate today);

}  // namespace vellumkit
