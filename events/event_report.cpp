/*
 * Gathers the events within five days of today into three texts by their day difference, then
 * joins these under their headings. Entries keep note order and then word order, not date order.
 */
#include "events/event_report.h"

#include "events/event_lines.h"

namespace vellumkit {

namespace {

constexpr int kWindowDays = 5;

void AppendEntry(std::string& window, std::string_view name, const EventMention& event) {
  window.append("\r\n   ").append(name);
  window.append("\t").append(event.line_name);
  window.append("\t").append(event.line_date);
}

// Each entry begins with CR LF, so an empty window means that no event fell into it.
std::string OrNone(std::string window) { return window.empty() ? "\r\n   none" : window; }

}  // namespace

std::string EventReportText(const NotesTable& table, CalendarDate today) {
  std::string past, on_the_day, coming;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    table.Prefetch(i + 3);
    for (const EventMention& event : FindEventMentions(table.Stored(i, NoteField::Text))) {
      // A missing date reads as month 0, day 0, which is 30 November of last year and at least 32
      // days back, so that event is left out.
      const int days = DayDifference(event.line_date, today);
      std::string* window = nullptr;
      if (days >= -kWindowDays && days < 0) {
        window = &past;
      } else if (days > 0 && days <= kWindowDays) {
        window = &coming;
      } else if (days == 0) {
        window = &on_the_day;
      }
      if (window) AppendEntry(*window, table.Trimmed(i, NoteField::Name), event);
    }
  }
  return "Prior 5 days:" + OrNone(std::move(past)) +
         "\r\n\r\nToday:" + OrNone(std::move(on_the_day)) +
         "\r\n\r\nNext 5 days:" + OrNone(std::move(coming));
}

}  // namespace vellumkit
