/*
 * Works out how long one exchange may still wait, from its start, a total limit and, for
 * downloads, a least average rate. The two factories pick the limits, Count moves the rate's end
 * later as bytes arrive, and Left reads the clock anew on each call.
 */
#include "services/update_deadline.h"

#include <algorithm>

namespace vellumkit {

namespace {

using Duration = std::chrono::steady_clock::duration;

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

}  // namespace

UpdateDeadline UpdateDeadline::ForRequest(const UpdateLimits& limits, UpdateClock clock) {
  return UpdateDeadline(limits.request, {}, 0, std::move(clock));
}

UpdateDeadline UpdateDeadline::ForDownload(const UpdateLimits& limits, UpdateClock clock) {
  return UpdateDeadline(limits.download, limits.rate_grace, limits.least_rate, std::move(clock));
}

// m_start calls m_clock, so m_clock must stay declared first.
UpdateDeadline::UpdateDeadline(std::chrono::milliseconds in_all,
                               std::chrono::milliseconds rate_grace, std::size_t least_rate,
                               UpdateClock clock)
    : m_clock(clock ? std::move(clock) : UpdateClock(SteadyNow)),
      m_start(m_clock()),
      m_in_all(in_all),
      m_rate_grace(rate_grace),
      m_least_rate(least_rate) {}

std::chrono::milliseconds UpdateDeadline::Left() const {
  if (m_cancelled) return std::chrono::milliseconds::zero();
  Duration end = m_in_all;
  if (m_least_rate > 0) {
    // The bytes so far keep the average up until counted / rate seconds after the start.
    const long double seconds = static_cast<long double>(m_counted) / m_least_rate;
    // Capping before the cast keeps a huge count at a tiny rate from overflowing Duration.
    const long double most = std::chrono::duration<long double>(end).count();
    const auto kept = std::chrono::duration_cast<Duration>(
        std::chrono::duration<long double>(std::min(seconds, most)));
    // At 16 KiB a second, 320 KiB received last until second 20; at second 15 that leaves 5
    // seconds.
    end = std::min(end, std::max<Duration>(m_rate_grace, kept));
  }
  const Duration left = end - (m_clock() - m_start);
  if (left <= Duration::zero()) return std::chrono::milliseconds::zero();
  // Rounding down would turn the last fraction of a millisecond into zero, which Passed takes for
  // the end.
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

}  // namespace vellumkit
