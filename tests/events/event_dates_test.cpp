#include "events/event_dates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vellumkit {
namespace {

using namespace std::chrono;

TEST(EventDates, DayNumbersCountTheDaysOfTheGregorianCalendar) {
  // Every day of four centuries around the present, century rules and leap days included.
  const sys_days first = year{1800} / January / 1;
  const long first_number = DayNumber(1800, 1, 1);
  for (sys_days day = first; day < sys_days{year{2401} / January / 1}; day += days{1}) {
    const year_month_day date(day);
    const int y = int(date.year()), m = int(unsigned(date.month())), d = int(unsigned(date.day()));
    ASSERT_EQ(DayNumber(y, m, d) - first_number, (day - first).count())
        << y << "-" << m << "-" << d;
  }
}

TEST(EventDates, DaysOutsideTheCalendarRunOn) {
  const struct {
    int month, day;
    int same_as_month, same_as_day;
    int year_shift;
  } cases[] = {
      {3, 0, 2, 28, 0},     // day 0: the last day of the month before
      {4, 31, 5, 1, 0},     // day 31 of a 30-day month
      {2, 29, 3, 1, 0},     // in a common year
      {2, 30, 3, 2, 0},     //
      {1, 0, 12, 31, -1},   // into the year before
      {0, 15, 12, 15, -1},  // month 0 is December of the year before
      {13, 1, 1, 1, 1},     // month 13 the next January
      {0, 0, 11, 30, -1},   // what an unreadable date gives
      {1, -2, 12, 29, -1},  // a one-digit month with its day read as -2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(2023, c.month, c.day),
              DayNumber(2023 + c.year_shift, c.same_as_month, c.same_as_day))
        << c.month << "-" << c.day;
  }
  EXPECT_EQ(DayNumber(2024, 2, 30) - DayNumber(2024, 2, 29), 1);
}

TEST(EventDates, MonthAndDayAreReadLikeAGeneralNumberConversion) {
  const struct {
    std::string_view text;
    EventMonthDay read;
  } cases[] = {
      {"12-11-1951", {12, 11}}, {"01-02", {1, 2}},  {"1-5-2000", {1, -2}}, {"12-1", {12, 1}},
      {"12-", {12, 0}},         {"12", {12, 0}},    {"", {0, 0}},          {"X", {0, 0}},
      {"Event:", {0, 0}},       {"+3-+4", {3, 4}},  {"-3--4", {-3, -4}},   {" 7- 8", {7, 8}},
      {"\t9-\t1", {9, 1}},      {"3.-4.", {3, 4}},  {".6-.4", {1, 0}},     {".5-1.", {0, 1}},
      {"1e-5e", {1, 5}},        {"0x-12", {0, 12}}, {"--- -", {0, 0}},     {"12/24/2000", {12, 24}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadEventMonthDay(c.text), c.read) << c.text;
}

TEST(EventDates, DayDifferencePlacesTheEventInTodaysYear) {
  const struct {
    std::string_view date;
    CalendarDate today;
    int days;
  } cases[] = {
      {"12-11-1951", {2024, 12, 11}, 0},    {"12-11-1951", {2024, 12, 6}, 5},
      {"12-11-1951", {2024, 12, 16}, -5},   {"12-11-2099", {2024, 12, 5}, 6},
      {"01-02-2000", {2023, 12, 30}, -362}, {"01-02-2000", {2024, 12, 30}, -363},
      {"12-30-2000", {2024, 1, 2}, 363},    {"12-30-2000", {2023, 1, 2}, 362},
      {"02-29-1960", {2023, 3, 1}, 0},      {"02-29-1960", {2023, 2, 28}, 1},
      {"02-29-1960", {2024, 3, 1}, -1},     {"02-29-1960", {2024, 2, 29}, 0},
      {"1-5-2000", {2024, 1, 1}, -3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayDifference(c.date, c.today), c.days)
        << c.date << " on " << c.today.year << "-" << c.today.month << "-" << c.today.day;
  }
}

}  // namespace
}  // namespace vellumkit
