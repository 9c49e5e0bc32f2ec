// Loading and saving the three database forms at 1,001, 10,000 and 100,000 realistic
// notes. Loads and saves are set against copying the table's bytes into memory already in
// use (the fastest a table can be filled or read); saves with their flush to disk also
// against cp plus fsync of a file of the same size. The peak memory of a load is set
// against the memory of the table it makes. The strong form's key derivation, the same fixed cost
// for any size, is timed on its own and left out.
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "base/atomic_file.h"
#include "bench/bench_notes.h"
#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "store/database_file.h"
#include "store/strong_form.h"

using namespace vellumkit;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "bench password";

// The growth of the peak resident memory while `work` runs, in bytes, measured in a child
// process so that nothing else of this benchmark counts.
double PeakGrowth(const std::function<void()>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::malloc_trim(0);  // memory freed earlier must not be reused unseen
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from the current size
    const long before = PeakResidentKb();
    work();
    const long growth = PeakResidentKb() - before;
    (void)!::write(pipe_ends[1], &growth, sizeof growth);
    ::_exit(0);
  }
  long growth = -1;
  (void)!::read(pipe_ends[0], &growth, sizeof growth);
  ::waitpid(child, nullptr, 0);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  return growth * 1024.0;
}

// What a save with its flush is set against: the file copied by cp to a new file beside it,
// which is then flushed to disk.
Timing CopyWithCp(int runs, const std::string& path) {
  const std::string copy = path + ".cp";
  const Timing timing = Measure(runs, [&] {
    fs::remove(copy);
    if (RunProgram({"cp", path, copy}).status != 0) std::abort();
    const int fd = ::open(copy.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
  });
  fs::remove(copy);
  return timing;
}

void Bench(std::size_t notes, const fs::path& folder) {
  const NotesTable table = MakeRealisticNotes(notes);
  const std::size_t table_bytes = table.Count() * kRecordSize;
  const auto table_memory = static_cast<double>(table.MemoryUse());
  const int runs = notes >= 100000 ? 5 : notes >= 10000 ? 11 : 31;

  const std::unique_ptr<char[]> from(new char[table_bytes]);
  const std::unique_ptr<char[]> to(new char[table_bytes]);
  std::memset(from.get(), 'x', table_bytes);
  std::memset(to.get(), 'y', table_bytes);
  const Timing copy = Measure(runs, [&] {
    std::memcpy(to.get(), from.get(), table_bytes);
    asm volatile("" : : "r"(to.get()) : "memory");
  });
  // Shown beside it: the same copy into memory the system has yet to hand over.
  const Timing cold_copy = Measure(runs, [&] {
    const std::unique_ptr<char[]> fresh(new char[table_bytes]);
    std::memcpy(fresh.get(), from.get(), table_bytes);
    asm volatile("" : : "r"(fresh.get()) : "memory");
  });

  std::printf(
      "%zu notes, %.1f MB of records; baseline: copying those bytes into memory in use %s "
      "(into new memory %s)\n",
      notes, table_bytes / 1e6, InMilliseconds(copy).c_str(), InMilliseconds(cold_copy).c_str());
  auto derived = StrongKey::ForNewSave(kPassword);
  if (!derived) std::abort();
  const StrongKey& key = derived.Value();
  for (const DatabaseForm form :
       {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    const bool plain = form == DatabaseForm::Plain;
    const bool strong = form == DatabaseForm::Strong;
    const char* name = plain ? "plain" : strong ? "strong" : "encrypted";
    const std::string path = (folder / (std::string(name) + ".txt")).string();
    const auto save_once = [&] {
      const Status saved = strong ? WriteStrongDatabase(path, table, key)
                                  : WriteDatabase(path, table, form, kPassword);
      if (!saved) std::abort();
    };
    const auto load_once = [&] {
      auto loaded =
          strong ? ReadStrongDatabase(path, KnownKey(key)) : ReadDatabase(path, form, kPassword);
      if (!loaded || loaded.Value().Count() != table.Count()) std::abort();
    };
    save_once();
    const double peak = PeakGrowth(load_once);
    const Timing load = Measure(runs, load_once);
    const Timing save = Measure(runs, save_once);
    // The same save without waiting for the disk: the part of a save that is this program's.
    const auto real_fsync = SystemCalls().fsync;
    SystemCalls().fsync = [](int) { return 0; };
    const Timing save_unflushed = Measure(runs, save_once);
    SystemCalls().fsync = real_fsync;
    const Timing cp = CopyWithCp(runs, path);
    // The strong form's goal is set at 100,000 notes; the others' at every size.
    const double goal = plain ? 3.0 : !strong || notes >= 100000 ? 4.0 : 0;
    std::printf("  %-9s file %.1f MB: load %s; save without the flush %s\n", name,
                fs::file_size(path) / 1e6, Ratio(load, copy, goal).c_str(),
                Ratio(save_unflushed, copy, goal).c_str());
    std::printf(
        "            save with the flush, against cp + fsync %s: %s; load peak memory %.1f MB, "
        "%.2fx the table's %.1f MB goal 1.2x: %s\n",
        InMilliseconds(cp).c_str(), Ratio(save, cp, goal).c_str(), peak / 1e6, peak / table_memory,
        table_memory / 1e6, peak / table_memory <= 1.2 ? "met" : "MISSED");
  }
}

// Argon2id under the limits of a save: what every strong load and save pays once.
void BenchKeyDerivation() {
  const Timing took = Measure(5, [] {
    if (!StrongKey::ForNewSave(kPassword)) std::abort();
  });
  std::printf(
      "Strong form's key derivation (Argon2id, %u passes over %llu MB): %s for each load and "
      "save, left out of the ratios below.\n",
      kStrongSaveLimits.passes, static_cast<unsigned long long>(kStrongSaveLimits.memory >> 20),
      InMilliseconds(took).c_str());
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("vellumkit-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run.\n");
  BenchKeyDerivation();
  for (std::size_t notes : kBenchNoteCounts) Bench(notes, folder);
  fs::remove_all(folder);
}
