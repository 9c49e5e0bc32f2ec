// Importing a folder of 10,000 Markdown notes with vellumkit-cli, as a user moves a notebook
// in, against reading the same files with cat. The folder is what an export of realistic
// notes makes: a folder per category, a file per note with its front matter. The tool runs
// as its own process, as cat does, and its import ends with the database's atomic save
// flushed to disk; the same import inside this process without the flush is shown beside
// it, the part of the time that is the tool's own work.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "bench/bench_notes.h"
#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "cli/cli_commands.h"
#include "store/database_file.h"
#include "store/note_export.h"

using namespace vellumkit;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNotes = 10000;
constexpr int kRuns = 11;

void RunToTheEnd(const std::vector<std::string>& argv) {
  if (FinishProgram(StartProgram(argv, nullptr, true), -1).status != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::abort();
  }
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("vellumkit-import-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string vault = (folder / "vault").string();
  const std::string db = (folder / "notes.txt").string();

  const NotesTable table = MakeRealisticNotes(kNotes);
  const Timing exported = Measure(1, [&] {
    if (!ExportMarkdownFolder(table, vault, CodePage::Windows1252)) std::abort();
  });
  std::vector<std::string> cat = {"cat"};
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(vault)) {
    if (!entry.is_regular_file()) continue;
    cat.push_back(entry.path().string());
    bytes += entry.file_size();
  }
  std::sort(cat.begin() + 1, cat.end());
  std::printf(
      "Medians of %d runs, the range of the runs in brackets; ratios against the baseline's "
      "median in this run.\n%zu files, %.1f MB, made by export --format markdown in %s\n",
      kRuns, cat.size() - 1, bytes / 1e6, InMilliseconds(exported).c_str());

  RunToTheEnd(cat);  // both read the files from the system's cache
  const Timing read_with_cat = Measure(kRuns, [&] { RunToTheEnd(cat); });
  const Timing tool = Measure(kRuns, [&] {
    fs::remove(db);
    RunToTheEnd({VELLUMKIT_CLI, "import", vault, db});
  });
  const Timing in_process = Measure(kRuns, [&] {
    fs::remove(db);
    std::istringstream in;
    std::ostringstream out, err;
    CliIo io{in, out, err, nullptr};
    io.file_calls.fsync = [](int) { return 0; };
    if (RunCli({"import", vault, db}, io) != kCliOk) std::abort();
  });
  auto imported = ReadPlainDatabase(db);
  if (!imported || imported.Value().UpperBound() != kNotes) std::abort();

  std::printf("  cat of every file: %s\n", InMilliseconds(read_with_cat).c_str());
  std::printf("  vellumkit-cli import, its save flushed: %s, %s\n", InMilliseconds(tool).c_str(),
              Ratio(tool, read_with_cat, 3).c_str());
  std::printf("  the same import in this process, without the flush: %s, %s\n",
              InMilliseconds(in_process).c_str(), Ratio(in_process, read_with_cat).c_str());
  fs::remove_all(folder);
}
