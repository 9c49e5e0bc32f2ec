// Time from process start to the shown main window with a database of 1,001 records, as a
// ratio against showing an empty Qt window the same way, in the same run.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "store/database_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Seconds from spawning `program` with `argument` to its exit.
double TimeRun(const std::string& program, const char* argument) {
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int, char** argv) {
  using namespace vellumkit;
  const fs::path here = fs::absolute(argv[0]).parent_path();
  const std::string probe = (here / "startup_probe").string();
  const fs::path work = fs::temp_directory_path() / "vellumkit-startup-bench";
  fs::create_directories(work / "run");
  fs::permissions(work / "run", fs::perms::owner_all);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);

  // A database like the large sample, named by the probe's settings file.
  std::mt19937 random(1);
  NotesTable table = NotesTable::Empty();
  for (int i = 0; i < 1000; ++i) {
    NoteRecord& note = table.Append();
    AssignField(note.Name, "Name " + std::to_string(1 + random() % 1000));
    AssignField(note.Category, "Category " + std::to_string(1 + random() % 10));
    AssignField(note.Date, CDate());
    AssignField(note.Node, "-");
    AssignField(note.InView, "1");
    AssignField(note.Text, "Blog " + std::to_string(1 + random() % 1000));
  }
  const std::string database = (work / "large.txt").string();
  if (!WriteDatabase(database, table, DatabaseForm::Plain, "")) std::abort();
  std::ofstream(here / "vellumkit.ini") << "[All]\nFileName=" << database << "\n";

  std::vector<double> empty, program;
  TimeRun(probe, "empty");  // warms the caches for both
  TimeRun(probe, "vellumkit");
  for (int i = 0; i < 15; ++i) {
    empty.push_back(TimeRun(probe, "empty"));
    program.push_back(TimeRun(probe, "vellumkit"));
  }
  std::printf(
      "Start-up to the shown main window with %zu records: %.1f ms; an empty Qt window "
      "shown the same way: %.1f ms; ratio %.2fx (goal 1.5x)\n",
      table.Count(), Median(program) * 1e3, Median(empty) * 1e3, Median(program) / Median(empty));
  fs::remove_all(work);
}
