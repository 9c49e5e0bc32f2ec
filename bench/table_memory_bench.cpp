// How fast a new 100,000-note table can be filled in the memory the store asks for (pages of
// the system's choosing) and in huge pages asked for by madvise: right after the same memory
// was freed, as after another start of the program, and a few seconds after a large program
// freed its memory, which the system may by then have handed back to a host or scattered.
// Ratios against copying the same bytes into memory already in use, in the same run.
//
//   table_memory_bench [GB]    GB: the large program's size; by default half the memory
//                              the system has available (more may leave too little for
//                              the rest of the machine)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "store/note_record.h"
#include "store/notes_table.h"

using namespace vellumkit;

namespace {

constexpr std::size_t kTableBytes = 100001 * kRecordSize;
using Allocator = void* (*)(std::size_t bytes);

void* HugePageMemory(std::size_t bytes) {
  constexpr std::size_t kHugePage = 2u << 20;
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory) ::madvise(memory, rounded, MADV_HUGEPAGE);
  return memory;
}

// Seconds to take the memory, fill every byte of it and give it back.
double FillOnce(Allocator allocate) {
  const auto start = std::chrono::steady_clock::now();
  void* memory = allocate(kTableBytes);
  if (!memory) std::abort();
  std::memset(memory, ' ', kTableBytes);
  asm volatile("" : : "r"(memory) : "memory");
  std::free(memory);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Half the memory the system has available, at most 16 GB: large against the table, and
// still leaving the machine room to work.
std::size_t LargeProgramSize() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:") return std::min<std::size_t>(kilobytes * 512, 16ull << 30);
    meminfo.ignore(64, '\n');
  }
  return 4ull << 30;
}

// A program that takes `bytes`, writes every page of it and ends; then a pause as between
// closing one program and starting the next.
void AfterLargeProgram(std::size_t bytes) {
  const pid_t child = ::fork();
  if (child == 0) {
    char* memory = static_cast<char*>(std::malloc(bytes));
    if (memory) std::memset(memory, 1, bytes);
    ::_exit(memory ? 0 : 1);
  }
  ::waitpid(child, nullptr, 0);
  ::sleep(3);
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<char[]> from(new char[kTableBytes]);
  const std::unique_ptr<char[]> to(new char[kTableBytes]);
  std::memset(from.get(), 'x', kTableBytes);
  std::memset(to.get(), 'y', kTableBytes);
  const Timing copy = Measure(9, [&] {
    std::memcpy(to.get(), from.get(), kTableBytes);
    asm volatile("" : : "r"(to.get()) : "memory");
  });
  const std::size_t large =
      argc > 1 ? static_cast<std::size_t>(std::atof(argv[1]) * 1e9) : LargeProgramSize();
  std::printf(
      "A new table of 100,000 notes (%.1f MB) filled; medians of several runs, the range in "
      "brackets; baseline: copying those bytes into memory in use %s\n",
      kTableBytes / 1e6, InMilliseconds(copy).c_str());

  const std::pair<const char*, Allocator> allocators[] = {
      {"the store's memory (the system's pages)", AllocateTableMemory},
      {"huge pages by madvise", HugePageMemory},
  };
  std::vector<double> warm[2], cold[2];
  for (int run = 0; run < 7; ++run) {
    for (int a = 0; a < 2; ++a) {
      FillOnce(allocators[a].second);
      warm[a].push_back(FillOnce(allocators[a].second));
      AfterLargeProgram(large);
      cold[a].push_back(FillOnce(allocators[a].second));
    }
  }
  for (int a = 0; a < 2; ++a) {
    std::printf("  %s: right after another fill %s; 3 s after a program of %.1f GB ended %s\n",
                allocators[a].first, Ratio(TimingOf(warm[a]), copy).c_str(), large / 1e9,
                Ratio(TimingOf(cold[a]), copy).c_str());
  }
}
