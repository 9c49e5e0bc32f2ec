#pragma once

#include <cstddef>
#include <functional>

namespace vellumkit {

// The cores this process may run on: those of its affinity mask (taskset narrows it), at
// least 1.
std::size_t UsableCores();

// Runs work(0) to work(count - 1) at once, each on a thread of its own but work(0), which
// runs on the caller's, and returns when all have ended. An exception that one of them
// throws is thrown again here, the one of the lowest part first; the others still end.
void RunAtOnce(std::size_t count, const std::function<void(std::size_t part)>& work);

}  // namespace vellumkit
