#pragma once

#include <ctime>

namespace vellumkit {

// This moment in local time: the clock behind the program's clock seam and the tool's dates.
std::tm LocalTimeNow();

}  // namespace vellumkit
