#pragma once

#include <cstdio>
#include <cstdlib>

namespace vellumkit::fuzzing {

// Ends the run as a crash, so that the fuzzer keeps the input that broke the property.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace vellumkit::fuzzing
