#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "services/update_download.h"
#include "services/update_exchange.h"

namespace vellumkit {

// How long the update check waits for the server. Each step (connecting, sending, one
// receive) has a limit of its own, and each exchange one in all, so that no server holds the
// program for longer than it likes: a version or size request a minute, a download ten
// minutes and, from its tenth second on, an average of at least 16 KiB a second since it
// began. Tests shorten them.
struct UpdateLimits {
  std::chrono::milliseconds connect{kUpdateTimeoutMilliseconds};
  std::chrono::milliseconds send{kUpdateTimeoutMilliseconds};
  std::chrono::milliseconds receive{kUpdateTimeoutMilliseconds};  // each receive
  std::chrono::milliseconds request{kUpdateTimeoutMilliseconds};  // a whole version or size request
  std::chrono::milliseconds download{std::chrono::minutes(10)};   // a whole download
  std::chrono::milliseconds rate_grace{std::chrono::seconds(10)};
  std::size_t least_rate = 16 * 1024;  // bytes a second, once rate_grace has passed
  std::size_t response = kUpdateResponseLimit;
};

// What the deadlines read the time from; tests give a clock of their own.
using UpdateClock = std::function<std::chrono::steady_clock::time_point()>;

// The end of one exchange's waiting: a time in all from its start and, for a download, the
// moment its bytes fall below the least rate. The user may also end it at once.
class UpdateDeadline {
 public:
  // A version or size request.
  static UpdateDeadline ForRequest(const UpdateLimits& limits, UpdateClock clock = {});
  // A download.
  static UpdateDeadline ForDownload(const UpdateLimits& limits, UpdateClock clock = {});

  // Counts bytes received, which keep a download's rate up.
  void Count(std::size_t bytes) { m_counted += bytes; }
  // Ends every wait at once: the user gave up.
  void Cancel() { m_cancelled = true; }
  bool Cancelled() const { return m_cancelled; }

  // How long a wait may still last, rounded up to whole milliseconds: zero once the deadline
  // has passed or the user gave up.
  std::chrono::milliseconds Left() const;
  bool Passed() const { return Left() == std::chrono::milliseconds::zero(); }
  // The time the exchange may take in all, for the report of one that took too long.
  std::chrono::milliseconds InAll() const { return m_in_all; }

 private:
  UpdateDeadline(std::chrono::milliseconds in_all, std::chrono::milliseconds rate_grace,
                 std::size_t least_rate, UpdateClock clock);

  UpdateClock m_clock;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::milliseconds m_in_all;
  std::chrono::milliseconds m_rate_grace;
  std::size_t m_least_rate;  // 0: no rate to keep
  std::size_t m_counted = 0;
  bool m_cancelled = false;
};

}  // namespace vellumkit
