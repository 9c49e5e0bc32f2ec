#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellumkit {

// A category of the tree and the number of notes under it.
struct CategoryCount {
  std::string text;
  std::size_t notes;
};

// An empty line, then "Work   (2)" for each category in tree order, an empty line and
// "Total Notes:  5"; lines separated by CR LF, the category texts as given.
std::string CategoryCountReport(const std::vector<CategoryCount>& categories);

}  // namespace vellumkit
