#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "events/event_dates.h"
#include "store/notes_table.h"

namespace vellumkit {

// What `vellumkit-cli events` prints: the event report for one day, or every event.
struct EventsRequest {
  bool all = false;
  CalendarDate today{};
  std::string error;  // why the options make no sense; empty when they do
};

// From the values of --today (YYYY-MM-DD, a day of the calendar; this day's local date
// without it) and --all.
EventsRequest ReadEventsOptions(const std::optional<std::string>& today, bool all);

// The report, one terminal line per line of it, TABs kept; or the rows of the all-events
// window in their unsorted order as name, event, date and note number separated by TAB.
void PrintEvents(const NotesTable& table, const EventsRequest& request, std::ostream& out);

}  // namespace vellumkit
