/*
 * Checks the options of the events command, then prints either one day's report or a row for each
 * event. ReadEventsOptions throws nothing for bad options: it puts the reason in the request's
 * error. PrintEvents does not look at that field, so a caller has to test it between the two
 * calls.
 */
#include "cli/events_command.h"

#include <chrono>
#include <ostream>

#include "base/clock.h"
#include "cli/terminal_text.h"
#include "events/all_events.h"
#include "events/event_report.h"
#include "events/text_pieces.h"

namespace vellumkit {

namespace {

std::optional<CalendarDate> ReadIsoDate(std::string_view text) {
  // -1 marks a character that is no digit; a real number here is never negative.
  const auto digits = [&](std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // The length comes first, as the indexes below and in `digits` are not checked: "2024-12-11"
  // gives 2024, 12 and 11.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate date{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (date.year < 0 || date.month < 0 || date.day < 0) return std::nullopt;
  return date;
}

// ReadIsoDate checks only the shape, so 2023-02-29 or month 13 gets as far as this and fails.
bool IsCalendarDay(CalendarDate date) {
  return std::chrono::year_month_day(std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day)))
      .ok();
}

CalendarDate LocalToday() {
  // std::tm counts years from 1900 and months from 0.
  const std::tm now = LocalTimeNow();
  return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

}  // namespace

EventsRequest ReadEventsOptions(const std::optional<std::string>& today, bool all) {
  EventsRequest request{.all = all, .today = LocalToday(), .error = {}};
  if (!today) return request;
  if (all) {
    request.error = "--today and --all do not go together: --all lists events of every day";
  } else if (const auto date = ReadIsoDate(*today); !date) {
    request.error =
        "--today takes a date as YYYY-MM-DD, such as 2024-12-11, not \"" + *today + "\"";
  } else if (!IsCalendarDay(*date)) {
    request.error = "--today " + *today + " is not a day of the calendar";
  } else {
    request.today = *date;
  }
  return request;
}

void PrintEvents(const NotesTable& table, const EventsRequest& request, std::ostream& out) {
  if (request.all) {
    for (const EventRow& row : AllEventRows(table)) {
      // ListField escapes TABs and line ends inside a field, so the separators written below stay
      // unambiguous.
      const auto field = [&](const std::string& text) {
        return ListField(text, table.TextCodePage());
      };
      out << field(row.name) << '\t' << field(row.event) << '\t' << field(row.date) << '\t'
          << row.pos << '\n';
    }
    return;
  }
  const std::string report = EventReportText(table, request.today);
  for (const std::string_view line : Pieces(report, "\r\n")) {
    out << TerminalLine(line, table.TextCodePage()) << '\n';
  }
}

}  // namespace vellumkit
