/*
 * Turns the system clock's reading into local time with localtime_r, which fills a struct the
 * caller owns.
 */
#include "base/clock.h"

#include <chrono>

namespace vellumkit {

std::tm LocalTimeNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace vellumkit
