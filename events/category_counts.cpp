/*
 * Builds the count report in one pass, summing as it goes, so an empty list still ends in a total
 * of 0.
 */
#include "events/category_counts.h"

namespace vellumkit {

std::string CategoryCountReport(const std::vector<CategoryCount>& categories) {
  std::string report;
  std::size_t total = 0;
  for (const CategoryCount& category : categories) {
    report.append("\r\n").append(category.text);
    report.append("   (").append(std::to_string(category.notes)).append(")");
    total += category.notes;
  }
  return report + "\r\n\r\nTotal Notes:  " + std::to_string(total);
}

}  // namespace vellumkit
