/*
 * Pins the exact text of the category count report: a line per category, even with an empty name
 * or a zero count, then the sum.
 */
#include "events/category_counts.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

TEST(CategoryCounts, ReportListsEachCategoryAndTheTotal) {
  EXPECT_EQ(CategoryCountReport({}), "\r\n\r\nTotal Notes:  0");
  EXPECT_EQ(CategoryCountReport({{"Work", 2}, {"Home", 3}}),
            "\r\nWork   (2)\r\nHome   (3)\r\n\r\nTotal Notes:  5");
  EXPECT_EQ(CategoryCountReport({{"", 1}, {"Leer", 0}}),
            "\r\n   (1)\r\nLeer   (0)\r\n\r\nTotal Notes:  1");
}

}  // namespace
}  // namespace vellumkit
