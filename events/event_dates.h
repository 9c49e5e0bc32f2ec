#pragma once

#include <string_view>

namespace vellumkit {

struct CalendarDate {
  int year;
  int month;
  int day;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Month and day as an event's date text gives them, in whatever range they were written.
struct EventMonthDay {
  int month;
  int day;
  friend bool operator==(const EventMonthDay&, const EventMonthDay&) = default;
};

// A count of days in which real dates follow the Gregorian calendar. Values outside the
// calendar run on: day 0 is the last day of the month before, month 13 the next January.
long DayNumber(int year, int month, int day);

// The month from characters 1-2 and the day from characters 4-5, each read as a general
// number conversion reads the start of a text (blanks, a sign, digits, a decimal point;
// nothing readable is 0) and rounded to the nearest integer, ties to even.
EventMonthDay ReadEventMonthDay(std::string_view date_text);

// Days from `today` to the event's month and day placed in today's year: negative once that
// day has passed, 0 on it. The year written in the date text plays no part.
int DayDifference(std::string_view date_text, CalendarDate today);

}  // namespace vellumkit
