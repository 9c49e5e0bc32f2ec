/*
 * Adds up the available memory and free swap listed in /proc/meminfo and compares the request with
 * the sum.
 */
#include "base/memory_check.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace vellumkit {

namespace {

constexpr std::size_t kMeasuredGrowth = 64u << 20;

}  // namespace

bool FitsIntoAvailableMemory(std::size_t bytes) {
  if (bytes < kMeasuredGrowth) return true;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0, available = 0;
  bool known = false;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:" || key == "SwapFree:") {
      available += kilobytes * 1024;
      known = true;
    }
    // Skips the rest of the line, with its unit if any, so that the next read starts at a key.
    meminfo.ignore(64, '\n');
  }
  return !known || bytes <= available;
}

}  // namespace vellumkit
