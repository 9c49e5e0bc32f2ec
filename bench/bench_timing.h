#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vellumkit {

// Several runs of one piece of work, in seconds: the median and the range around it, which
// shows how much the machine's noise moved the figure.
struct Timing {
  double median = 0;
  double low = 0;
  double high = 0;
};

Timing Measure(int runs, const std::function<void()>& work);
// One timing from values measured elsewhere (a child process's own clock, say).
Timing TimingOf(std::vector<double> seconds);

// "12.3 ms (11.9-13.0)"
std::string InMilliseconds(const Timing& timing);

// "2.10x (1.95-2.40) goal 3x: met": the median against the baseline's median, the range of
// the work's runs against that same median, and whether the goal holds. A goal of 0 shows
// the ratio alone.
std::string Ratio(const Timing& work, const Timing& baseline, double goal = 0);

}  // namespace vellumkit
