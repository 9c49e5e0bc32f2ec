// Load and save of the three database forms, as ratios against copying the table's bytes
// in memory, and the peak memory of a load against the table's own size. The strong form's
// key derivation, the same fixed cost for any size, is timed on its own and left out.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "store/atomic_file.h"
#include "store/database_file.h"
#include "store/strong_form.h"

using namespace vellumkit;

namespace {

constexpr const char* kPassword = "bench password";

// Like the large sample: short names, ten categories, a short text.
NotesTable MakeTable(std::size_t notes) {
  std::mt19937 random(1);
  NotesTable table = NotesTable::Empty();
  const std::string date = CDate();
  for (std::size_t i = 0; i < notes; ++i) {
    NoteRecord& note = table.Append();
    AssignField(note.Name, "Name " + std::to_string(1 + random() % 1000));
    AssignField(note.Category, "Category " + std::to_string(1 + random() % 10));
    AssignField(note.Date, date);
    AssignField(note.Node, "-");
    AssignField(note.InView, "1");
    AssignField(note.Text, "Blog " + std::to_string(1 + random() % 1000) +
                               "\r\nA second line of the note's text, as notes have.");
  }
  return table;
}

// The best of several runs, in seconds: the least disturbed by the rest of the machine.
double BestTime(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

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

void Bench(std::size_t notes, const std::filesystem::path& folder) {
  const NotesTable table = MakeTable(notes);
  const std::size_t table_bytes = table.Count() * kRecordSize;
  const int runs = notes > 10000 ? 5 : 30;

  // The baseline makes a copy of the table's bytes in new memory, as a load makes its table.
  const std::vector<char> from(table_bytes, 'x');
  const double copy = BestTime(runs, [&] {
    std::vector<char> to(from.begin(), from.end());
    asm volatile("" : : "r"(to.data()) : "memory");
  });

  std::printf("%zu records (%.1f MB in memory); baseline: copying those bytes, %.2f ms\n",
              table.Count(), table_bytes / 1e6, copy * 1e3);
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
    const double load = BestTime(runs, load_once);
    const double save = BestTime(runs, save_once);
    // The same save without waiting for the disk: the part of a save that is this program's.
    const auto real_fsync = SystemCalls().fsync;
    SystemCalls().fsync = [](int) { return 0; };
    const double save_unflushed = BestTime(runs, save_once);
    SystemCalls().fsync = real_fsync;
    const double goal = plain ? 3.0 : 4.0;
    std::printf(
        "  %-9s file %6.1f MB | load %5.2fx | save %5.2fx, %6.2fx with the flush to "
        "disk | goal %.0fx | load peak memory %.2fx the table (goal 1.2x)\n",
        name, std::filesystem::file_size(path) / 1e6, load / copy, save_unflushed / copy,
        save / copy, goal, peak / table_bytes);
  }
}

// Argon2id under the limits of a save: what every strong load and save pays once.
void BenchKeyDerivation() {
  const double took = BestTime(5, [] {
    if (!StrongKey::ForNewSave(kPassword)) std::abort();
  });
  std::printf(
      "Strong form's key derivation (Argon2id, %u passes over %llu MB): %.0f ms for each "
      "load and save, left out of the ratios below.\n",
      kStrongSaveLimits.passes, static_cast<unsigned long long>(kStrongSaveLimits.memory >> 20),
      took * 1e3);
}

}  // namespace

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("vellumkit-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf("Ratios are times against copying the table's bytes into new memory, this run.\n");
  BenchKeyDerivation();
  for (std::size_t notes : {1000u, 99999u}) Bench(notes, folder);
  std::filesystem::remove_all(folder);
}
