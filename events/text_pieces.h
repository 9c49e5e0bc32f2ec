#pragma once

#include <string_view>
#include <vector>

namespace vellumkit {

// The pieces of `text` between the occurrences of `separator`, found from left to right
// without overlaps: one more than there are separators, empty ones included.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view separator);

}  // namespace vellumkit
