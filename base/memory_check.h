#pragma once

#include <cstddef>

namespace vellumkit {

// Whether the system can give `bytes` more without running short. The system may grant
// memory it cannot back and end the program later as the memory fills, so a load asks
// before each large step of its table's growth. The program (AppState) and vellumkit-cli
// (CliIo) each keep the check their loads make, so that a test can set a tighter one.
using MemoryCheck = bool (*)(std::size_t bytes);

// The system's own answer: what it can still give without taking memory from others, the
// memory it can free for us and the free swap; yes when it does not say. Steps below 64 MB
// are granted without measuring.
bool FitsIntoAvailableMemory(std::size_t bytes);

}  // namespace vellumkit
