/*
 * Counts the cores open to this process and runs numbered parts on threads, with part 0 on the
 * caller's own. A part that throws leaves its exception in the slot of its number, so no lock is
 * needed, and the slots are read only after the joins.
 */
#include "base/parallel.h"

#include <sched.h>

#include <exception>
#include <thread>
#include <vector>

namespace vellumkit {

std::size_t UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  const int count = CPU_COUNT(&cores);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

void RunAtOnce(std::size_t count, const std::function<void(std::size_t part)>& work) {
  std::vector<std::exception_ptr> failures(count);
  const auto run = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  // The test keeps count - 1 from wrapping round when count is 0.
  if (count > 1) threads.reserve(count - 1);
  // A thread that cannot be started leaves its part to the caller's thread.
  std::vector<std::size_t> left;
  for (std::size_t part = 1; part < count; ++part) {
    try {
      threads.emplace_back(run, part);
    } catch (const std::system_error&) {
      left.push_back(part);
    }
  }
  // Runs before the joins, so the caller's thread works alongside the others: of 3 parts, 1 and 2
  // have threads and 0 runs here.
  if (count > 0) run(0);
  for (std::size_t part : left) run(part);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace vellumkit
