// Loading and saving the three database forms at 1,001, 10,000 and 100,000 realistic
// notes. A load is set against reading the same file into memory already in use (from the
// system's cache, as a load finds it), a save without its flush against writing the same
// bytes from memory to a new file, and a save with its flush against cp plus fsync of the
// same file. The peak memory of a load is set
// against the memory of the table it makes. The strong form is also set against the plain
// form, the two measured in turn: its file's size, its load and its save with the flush. Its
// key derivation, the same fixed cost for any size, is timed on its own and left out.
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
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// What `work` made the resident memory grow by, in bytes, measured in a child process so that
// nothing else of this benchmark counts: at its peak, and afterwards, with what `work` keeps
// (a table it loaded) still in memory.
struct MemoryGrowth {
  double peak = -1;
  double kept = -1;
};

MemoryGrowth GrowthOf(const std::function<void(std::optional<LoadedDatabase>& kept)>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::malloc_trim(0);  // memory freed earlier must not be reused unseen
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from the current size
    const long peak_before = PeakResidentKb();
    const long before = ResidentKb();
    std::optional<LoadedDatabase> kept;
    work(kept);
    ::malloc_trim(0);  // what the work freed is no part of what it keeps
    const long growth[2] = {PeakResidentKb() - peak_before, ResidentKb() - before};
    (void)!::write(pipe_ends[1], growth, sizeof growth);
    ::_exit(0);
  }
  // Only the child writes: a child that fails ends the read instead of leaving it waiting.
  ::close(pipe_ends[1]);
  long growth[2] = {-1, -1};
  const bool read = ::read(pipe_ends[0], growth, sizeof growth) == sizeof growth;
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_ends[0]);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "The load measured for its memory failed.\n");
    std::abort();
  }
  return {growth[0] * 1024.0, growth[1] * 1024.0};
}

// Two pieces of work measured in turn, so that the machine's noise falls on both alike.
std::pair<Timing, Timing> MeasureInTurn(int runs, const std::function<void()>& first,
                                        const std::function<void()>& second) {
  std::vector<double> first_seconds, second_seconds;
  for (int i = 0; i < runs; ++i) {
    first_seconds.push_back(Measure(1, first).median);
    second_seconds.push_back(Measure(1, second).median);
  }
  return {TimingOf(first_seconds), TimingOf(second_seconds)};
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

// What a load is set against: the whole file read into memory already in use, from the
// system's cache as a load finds it.
Timing ReadFile(int runs, const std::string& path) {
  const std::size_t size = fs::file_size(path);
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), 0, size);
  return Measure(runs, [&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    for (ssize_t n; done < size && (n = ::read(fd, buffer.get() + done, size - done)) > 0;) {
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != size) std::abort();
  });
}

// What a save without its flush is set against: the file's bytes, already in memory, written
// to a new file beside it.
Timing WriteFile(int runs, const std::string& path) {
  const std::size_t size = fs::file_size(path);
  std::string content(size, '\0');
  {
    std::ifstream in(path, std::ios::binary);
    in.read(content.data(), static_cast<std::streamsize>(size));
  }
  const std::string copy = path + ".written";
  const Timing timing = Measure(runs, [&] {
    fs::remove(copy);
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::size_t done = 0;
    for (ssize_t n; done < size && (n = ::write(fd, content.data() + done, size - done)) > 0;) {
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != size) std::abort();
  });
  fs::remove(copy);
  return timing;
}

void Bench(std::size_t notes, const fs::path& folder) {
  const NotesTable table = MakeRealisticNotes(notes);
  const std::size_t table_bytes = table.Count() * kRecordSize;
  const auto table_memory = static_cast<double>(table.MemoryUse());
  const int runs = notes >= 100000 ? 5 : notes >= 10000 ? 11 : 31;

  std::printf("%zu notes, %.1f MB of fixed-width records\n", notes, table_bytes / 1e6);
  auto derived = StrongKey::ForNewSave(kPassword);
  if (!derived) std::abort();
  const StrongKey& key = derived.Value();
  std::function<void()> plain_save, plain_load;
  std::string plain_path;
  for (const DatabaseForm form :
       {DatabaseForm::Plain, DatabaseForm::Encrypted, DatabaseForm::Strong}) {
    const bool plain = form == DatabaseForm::Plain;
    const bool strong = form == DatabaseForm::Strong;
    const char* name = plain ? "plain" : strong ? "strong" : "encrypted";
    const std::string path = (folder / (std::string(name) + ".txt")).string();
    // The same save without waiting for the disk (`flushed` false): the part of a save that
    // is this program's.
    FileSystemCalls unflushed = SystemFileCalls();
    unflushed.fsync = [](int) { return 0; };
    const auto save_with = [&, path, form, strong, unflushed](bool flushed) {
      const FileSystemCalls& calls = flushed ? SystemFileCalls() : unflushed;
      const Status saved =
          strong ? WriteStrongDatabase(path, table, key, nullptr, calls)
                 : WriteDatabase(path, table, form, kPassword, nullptr, nullptr, calls);
      if (!saved) std::abort();
    };
    const std::function<void()> save_once = [save_with] { save_with(true); };
    // Loads the file with the key at hand, or (`derive`) derives it from the password.
    const auto load = [&, path, form, strong](std::optional<LoadedDatabase>& kept, bool derive) {
      auto loaded = !strong  ? ReadDatabase(path, form, kPassword)
                    : derive ? ReadStrongDatabase(path, kPassword)
                             : ReadStrongDatabase(path, KnownKey(key));
      if (!loaded || loaded.Value().notes.Count() != table.Count()) std::abort();
      kept = std::move(loaded.Value());
    };
    const std::function<void()> load_once = [load] {
      std::optional<LoadedDatabase> kept;
      load(kept, false);
    };
    save_once();
    const Timing read = ReadFile(runs, path);
    const Timing write = WriteFile(runs, path);
    const MemoryGrowth memory = GrowthOf([&](auto& kept) { load(kept, false); });
    const Timing load_time = Measure(runs, load_once);
    const Timing save = Measure(runs, save_once);
    const Timing save_unflushed = Measure(runs, [save_with] { save_with(false); });
    const Timing cp = CopyWithCp(runs, path);
    // The goals are set at 100,000 notes, where the file's size outweighs every fixed cost.
    const double goal = notes < 100000 ? 0 : strong ? 4.0 : 3.0;
    std::printf(
        "  %-9s file %.1f MB: load %s against reading the file %s\n"
        "            save without the flush %s against writing the file %s\n",
        name, fs::file_size(path) / 1e6, InMilliseconds(load_time).c_str(),
        Ratio(load_time, read, goal).c_str(), InMilliseconds(save_unflushed).c_str(),
        Ratio(save_unflushed, write).c_str());
    std::printf(
        "            save with the flush, against cp + fsync %s: %s; load peak memory %.1f MB, "
        "%.2fx the table's %.1f MB goal 1.2x: %s\n",
        InMilliseconds(cp).c_str(), Ratio(save, cp, notes < 100000 ? 0 : 4.0).c_str(),
        memory.peak / 1e6, memory.peak / table_memory, table_memory / 1e6,
        memory.peak / table_memory <= 1.2 ? "met" : "MISSED");
    if (plain) {
      plain_save = save_once;
      plain_load = load_once;
      plain_path = path;
      continue;
    }
    if (!strong) continue;

    // Beyond the table it makes, a strong load holds a few chunks, and the key derivation's
    // memory while it derives the key.
    const MemoryGrowth derived_memory = GrowthOf([&](auto& kept) { load(kept, true); });
    constexpr double kFewChunks = 16;
    const double chunks = (memory.peak - memory.kept) / kStrongChunkSize;
    const double derivation = static_cast<double>(kStrongSaveLimits.memory);
    const double bound = derived_memory.kept + derivation + kFewChunks * kStrongChunkSize;
    std::printf(
        "            load peak memory beyond the %.1f MB that the table keeps: %.2f MB, %.1f "
        "chunks goal %g: %s; with the key derived: %.1f MB, goal the table, the derivation's "
        "%.0f MB and %g chunks (%.1f MB): %s\n",
        memory.kept / 1e6, (memory.peak - memory.kept) / 1e6, chunks, kFewChunks,
        chunks <= kFewChunks ? "met" : "MISSED", derived_memory.peak / 1e6, derivation / (1 << 20),
        kFewChunks, bound / 1e6, derived_memory.peak <= bound ? "met" : "MISSED");
    const auto [plain_load_time, strong_load_time] = MeasureInTurn(runs, plain_load, load_once);
    const auto [plain_save_time, strong_save_time] = MeasureInTurn(runs, plain_save, save_once);
    const double size_ratio = static_cast<double>(fs::file_size(path)) /
                              static_cast<double>(fs::file_size(plain_path) + kStrongHeaderSize);
    const bool goals = notes >= 100000;
    std::printf(
        "  strong against plain, in turn: file %.3fx the plain file and the header%s; load %s "
        "against %s, %s; save with the flush %s against %s, %s\n",
        size_ratio,
        !goals               ? ""
        : size_ratio <= 1.02 ? " goal 1.02x: met"
                             : " goal 1.02x: MISSED",
        InMilliseconds(strong_load_time).c_str(), InMilliseconds(plain_load_time).c_str(),
        Ratio(strong_load_time, plain_load_time, goals ? 2.0 : 0).c_str(),
        InMilliseconds(strong_save_time).c_str(), InMilliseconds(plain_save_time).c_str(),
        Ratio(strong_save_time, plain_save_time, goals ? 2.0 : 0).c_str());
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
