/*
 * Runs a piece of work repeatedly on the steady clock and reduces the runs to a median and range.
 * Measure passes its raw seconds to TimingOf, so figures measured elsewhere are reduced the same
 * way. The two printers then turn a Timing into text through one shared formatter.
 */
#include "bench/bench_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace vellumkit {

namespace {

// Text past 95 characters is cut; arguments the format doesn't use are ignored, so the goal's call
// passes zeros.
std::string Format(const char* format, double a, double b, double c) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Enough digits for both a 0.004x and a 240x.
const char* RatioFormat(double ratio) {
  if (ratio < 0.1) return "%.3fx (%.3f-%.3f)";
  if (ratio < 10) return "%.2fx (%.2f-%.2f)";
  return "%.0fx (%.0f-%.0f)";
}

}  // namespace

Timing Measure(int runs, const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return TimingOf(std::move(seconds));
}

Timing TimingOf(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  if (seconds.empty()) return {};
  // An even count takes the upper middle value, not an average: of four runs, index 2, the third
  // fastest.
  return {seconds[seconds.size() / 2], seconds.front(), seconds.back()};
}

std::string InMilliseconds(const Timing& timing) {
  // Below 10 ms, three decimals keep short runs distinguishable.
  const char* format = timing.median < 0.01 ? "%.3f ms (%.3f-%.3f)" : "%.1f ms (%.1f-%.1f)";
  return Format(format, timing.median * 1e3, timing.low * 1e3, timing.high * 1e3);
}

std::string Ratio(const Timing& work, const Timing& baseline, double goal) {
  const double ratio = work.median / baseline.median;
  std::string text =
      Format(RatioFormat(ratio), ratio, work.low / baseline.median, work.high / baseline.median);
  if (goal > 0) {
    text += Format(" goal %gx: ", goal, 0, 0);
    // Compares the unrounded ratio: 3.004 prints as 3.00x yet misses a goal of 3.
    text += ratio <= goal ? "met" : "MISSED";
  }
  return text;
}

}  // namespace vellumkit
