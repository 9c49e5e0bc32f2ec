/*
 * Drives both kinds of update deadline with a clock the test moves by hand, so a ten-minute limit
 * is checked without waiting. A test passes the clock's reader to a deadline, advances `now`,
 * reports received bytes through Count and then looks at Left and Passed. The two must agree:
 * Passed turns true at the moment Left reaches zero.
 */
#include "services/update_deadline.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// A clock that stands still until the test moves it.
struct TestClock {
  std::chrono::steady_clock::time_point now{};
  // The function captures `this` and not the time, so a deadline sees later changes to `now`. The
  // clock must therefore outlive the deadlines that read it.
  UpdateClock Reader() {
    return [this] { return now; };
  }
};

TEST(UpdateDeadline, ARequestEndsAMinuteAfterItsStartWhateverArrives) {
  TestClock clock;
  UpdateDeadline deadline = UpdateDeadline::ForRequest(UpdateLimits{}, clock.Reader());
  EXPECT_EQ(deadline.Left(), 60s);
  EXPECT_EQ(deadline.InAll(), 60s);
  // This leaves 500 µs, which whole milliseconds cannot express. Rounding down would give zero
  // while the deadline has not passed.
  clock.now += 59s + 999'500us;
  deadline.Count(1 << 20);          // bytes do not buy a request more time
  EXPECT_EQ(deadline.Left(), 1ms);  // rounded up: not passed yet
  EXPECT_FALSE(deadline.Passed());
  clock.now += 500us;
  EXPECT_EQ(deadline.Left(), 0ms);
  EXPECT_TRUE(deadline.Passed());
  clock.now += 1h;
  EXPECT_EQ(deadline.Left(), 0ms);
}

// The rows fit one rule: the end is the larger of 10 s and bytes / 16 KiB per second, but at most
// 600 s. 20 * kRate buys 20 s, so 15 s are left after 5.
TEST(UpdateDeadline, ADownloadKeeps16KiBASecondFromItsTenthSecondOn) {
  struct Case {
    const char* label;
    milliseconds elapsed;
    std::size_t counted;
    milliseconds left;
  };
  constexpr std::size_t kRate = 16 * 1024;
  const Case cases[] = {
      {"at the start, nothing yet: the first ten seconds are free", 0ms, 0, 10s},
      {"nothing in nine seconds", 9s, 0, 1s},
      {"nothing in ten seconds", 10s, 0, 0ms},
      {"a byte every three seconds", 12s, 4, 0ms},
      {"enough for 20 seconds after 5", 5s, 20 * kRate, 15s},
      {"enough for 20 seconds after 19.5", 19'500ms, 20 * kRate, 500ms},
      {"20 seconds' worth after 20 seconds", 20s, 20 * kRate, 0ms},
      {"half the rate after 30 seconds", 30s, 15 * kRate, 0ms},
      {"just above the rate after a minute", 60s, 60 * kRate + 1, 1ms},
      {"fast, but the ten minutes are nearly up", 599s, 10'000 * kRate, 1s},
      {"fast, and the ten minutes are up", 600s, 10'000 * kRate, 0ms},
  };
  for (const Case& c : cases) {
    TestClock clock;
    UpdateDeadline deadline = UpdateDeadline::ForDownload(UpdateLimits{}, clock.Reader());
    deadline.Count(c.counted);
    clock.now += c.elapsed;
    EXPECT_EQ(deadline.Left(), c.left) << c.label;
    EXPECT_EQ(deadline.Passed(), c.left == 0ms) << c.label;
  }
}

TEST(UpdateDeadline, ADripEndsTheDownloadOnceItFallsBelowTheRate) {
  // A server that sends a byte every three seconds, each well within a receive's limit.
  TestClock clock;
  UpdateDeadline deadline = UpdateDeadline::ForDownload(UpdateLimits{}, clock.Reader());
  int bytes = 0;
  // The bound of 1000 keeps the loop from running forever if the deadline never passes.
  while (!deadline.Passed() && bytes < 1000) {
    EXPECT_LE(deadline.Left(), 10s);
    clock.now += 3s;
    deadline.Count(1);
    ++bytes;
  }
  EXPECT_EQ(bytes, 4);  // passed at 12 s, the first look after the tenth second
}

TEST(UpdateDeadline, CancelEndsEveryWaitAtOnce) {
  TestClock clock;
  // The clock never moves here, so the zero can come only from Cancel.
  for (UpdateDeadline deadline : {UpdateDeadline::ForRequest(UpdateLimits{}, clock.Reader()),
                                  UpdateDeadline::ForDownload(UpdateLimits{}, clock.Reader())}) {
    EXPECT_FALSE(deadline.Cancelled());
    deadline.Cancel();
    EXPECT_TRUE(deadline.Cancelled());
    EXPECT_EQ(deadline.Left(), 0ms);
    EXPECT_TRUE(deadline.Passed());
  }
}

TEST(UpdateDeadline, ShorterLimitsForTests) {
  TestClock clock;
  UpdateLimits limits;
  limits.request = 300ms;
  limits.download = 2s;
  limits.rate_grace = 100ms;
  // In bytes per second: 500 bytes carry the download to 500 ms, past the grace of 100 ms. The
  // next million would buy about 1000 s, so the 2 s limit takes over.
  limits.least_rate = 1000;
  EXPECT_EQ(UpdateDeadline::ForRequest(limits, clock.Reader()).Left(), 300ms);
  UpdateDeadline download = UpdateDeadline::ForDownload(limits, clock.Reader());
  EXPECT_EQ(download.Left(), 100ms);
  download.Count(500);
  EXPECT_EQ(download.Left(), 500ms);
  download.Count(1'000'000);
  EXPECT_EQ(download.Left(), 2s);
}

}  // namespace
}  // namespace vellumkit
