/*
 * Turns an event's date text into a signed distance in days from today. Two fixed character
 * positions are read as numbers, placed in today's year and compared through a continuous day
 * count. No input is rejected, so unreadable text still yields some day.
 */
#include "events/event_dates.h"

#include <cmath>

namespace vellumkit {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two characters can hold no exponent, so blanks, sign, digits and one decimal point are
// all that a general conversion could read from them.
int ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
      value += (text[i] - '0') * scale;
    }
  }
  return static_cast<int>(std::nearbyint(negative ? -value : value));
}

std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
  // substr throws when first lies past the end, so short text gives an empty view instead, which
  // reads as 0.
  return first < text.size() ? text.substr(first, count) : std::string_view{};
}

}  // namespace

long DayNumber(int year, int month, int day) {
  // January and February fall into the year before (January 2000 gives about 1999.85), so a leap
  // day comes last in its counted year.
  const double y = year + (month - 2.85) / 12;
  const double a = std::floor(367 * y) - 1.75 * std::floor(y) + day;
  const double b = std::floor(a) - 0.75 * std::floor(0.01 * y);
  return static_cast<long>(std::floor(b)) + 1721119;
}

EventMonthDay ReadEventMonthDay(std::string_view date_text) {
  return {ReadNumber(Characters(date_text, 0, 2)), ReadNumber(Characters(date_text, 3, 2))};
}

int DayDifference(std::string_view date_text, CalendarDate today) {
  const EventMonthDay event = ReadEventMonthDay(date_text);
  // Both dates use today's year: on 2 January 2023 an event of 30 December is 362 days ahead, not
  // 3 behind.
  return static_cast<int>(DayNumber(today.year, event.month, event.day) -
                          DayNumber(today.year, today.month, today.day));
}

}  // namespace vellumkit
