#include "cli/events_command.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "events/all_events.h"
#include "events/event_report.h"
#include "events/text_pieces.h"
#include "store/windows1252.h"

namespace vellumkit {

namespace {

bool IsControl(unsigned char c) {
  // Below the space, DEL, and the five bytes that Windows-1252 leaves to the C1 controls.
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Database text in UTF-8 with every control character written as an escape, so that a note
// can neither break a line or a column nor drive the terminal. In a column TAB and the
// backslash are escaped too, as `list` writes its fields.
std::string ForTerminal(std::string_view text, bool in_column) {
  std::string out;
  for (const char c : text) {
    if (!in_column && (c == '\t' || c == '\\')) {
      out += c;
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      case '\x1B':
        out += "\\e";
        break;
      default:
        if (IsControl(static_cast<unsigned char>(c))) {
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return Windows1252ToUtf8(out);
}

std::optional<CalendarDate> ReadIsoDate(std::string_view text) {
  const auto digits = [&](std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate date{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (date.year < 0 || date.month < 0 || date.day < 0) return std::nullopt;
  return date;
}

bool IsCalendarDay(CalendarDate date) {
  return std::chrono::year_month_day(std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day)))
      .ok();
}

CalendarDate LocalToday() {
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
      out << ForTerminal(row.name, true) << '\t' << ForTerminal(row.event, true) << '\t'
          << ForTerminal(row.date, true) << '\t' << row.pos << '\n';
    }
    return;
  }
  const std::string report = EventReportText(table, request.today);
  for (const std::string_view line : Pieces(report, "\r\n")) {
    out << ForTerminal(line, false) << '\n';
  }
}

}  // namespace vellumkit
