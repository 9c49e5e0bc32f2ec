// Start-up to the first painted frame of the main window with its notes shown, at 1,001,
// 10,000 and 100,000 realistic notes, offscreen and on a desktop of its own (Xvfb, openbox
// and a session bus), against a blank window of the same size, started and painted the same
// way by the same probe, in the same run (the goals are the desktop's); a window of that size that
// shows as much text and reading the database file once are shown beside it. Then the program's
// peak memory after opening the database and one search, against its memory after opening it and
// beside the window with text's.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_notes.h"
#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "store/database_file.h"

namespace {

using namespace vellumkit;
namespace fs = std::filesystem;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The seconds from starting the probe to each moment it reports.
struct Start {
  double application = 0;
  double shown = 0;
  double painted = 0;
  double peak_mb = 0;
};

Start StartProbe(const std::string& probe, const char* what) {
  const double start = Now();
  int output = -1;
  const pid_t child = StartProgram({probe, what}, &output);
  const ProgramRun run = FinishProgram(child, output);
  std::map<std::string, double> moments;
  std::istringstream lines(run.output);
  std::string name;
  for (double at; lines >> name >> at;) moments[name] = name == "peak_kb" ? at : at - start;
  if (run.status != 0 || !moments.count("painted")) {
    throw std::runtime_error(std::string("the probe (") + what + ") ended without a painted frame");
  }
  return {moments["application"], moments["shown"], moments["painted"], moments["peak_kb"] / 1024};
}

struct Starts {
  std::vector<double> application, shown, painted;
  void Add(const Start& start) {
    application.push_back(start.application);
    shown.push_back(start.shown);
    painted.push_back(start.painted);
  }
};

// Where a start's time goes: up to the application object (loading the libraries and, on
// X, connecting to the display), up to the shown window, up to the painted frame; medians.
std::string Phases(const Starts& starts) {
  char text[160];
  const double application = TimingOf(starts.application).median;
  const double shown = TimingOf(starts.shown).median;
  const double painted = TimingOf(starts.painted).median;
  std::snprintf(
      text, sizeof text,
      "to the application object %.1f ms, to the shown window %.1f ms, to the painted frame "
      "%.1f ms",
      application * 1e3, (shown - application) * 1e3, (painted - shown) * 1e3);
  return text;
}

// Reading the whole file into memory already in use, from the system's cache as the program
// finds it.
Timing ReadOnce(const std::string& path) {
  const std::size_t size = fs::file_size(path);
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), 0, size);
  return Measure(15, [&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    for (ssize_t n; done < size && (n = ::read(fd, buffer.get() + done, size - done)) > 0;) {
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != size) std::abort();
  });
}

// The program's peak resident memory after opening the database and one search, against its
// peak after opening it; the largest of a few runs, as the peak is.
void PrintPeakMemory(const std::string& probe, std::size_t notes, const std::string& database) {
  double searched = 0, opened = 0, empty = 0;
  for (int i = 0; i < 3; ++i) {
    searched = std::max(searched, StartProbe(probe, "search").peak_mb);
    opened = std::max(opened, StartProbe(probe, "vellumkit").peak_mb);
    empty = std::max(empty, StartProbe(probe, "text").peak_mb);
  }
  const bool goal = notes >= 100000;
  const double ratio = searched / opened;
  std::printf(
      "      peak memory after opening and one search %.0f MB, %.2fx that after opening %.0f MB%s%s"
      " (the window with text %.0f MB, the plain file %.0f MB)\n",
      searched, ratio, opened, goal ? " goal 1.1x: " : "",
      goal ? (ratio <= 1.1 ? "met" : "MISSED") : "", empty, fs::file_size(database) / 1048576.0);
}

void Bench(const char* platform, const std::string& probe, const fs::path& work) {
  for (std::size_t notes : kBenchNoteCounts) {
    const std::string database = (work / ("notes-" + std::to_string(notes) + ".txt")).string();
    std::ofstream(fs::path(probe).parent_path() / "vellumkit.ini")
        << "[All]\nFileName=" << database << "\n";
    const int runs = notes >= 100000 ? 15 : 31;
    // The first start of each fills the system's caches.
    for (const char* what : {"empty", "text", "vellumkit"}) StartProbe(probe, what);
    // By turns, so that the machine's moments of load fall on all three alike.
    Starts empty, text, program;
    for (int i = 0; i < runs; ++i) {
      empty.Add(StartProbe(probe, "empty"));
      text.Add(StartProbe(probe, "text"));
      program.Add(StartProbe(probe, "vellumkit"));
    }
    const Timing text_window = TimingOf(text.painted);
    const Timing empty_window = TimingOf(empty.painted);
    // The goals are the desktop's: offscreen no window manager maps the window.
    const bool desktop = std::string(platform) != "offscreen";
    const double goal = !desktop ? 0 : notes >= 100000 ? 2 : 1.5;
    std::printf(
        "  %zu notes, %s: program %s; the window with text %s; the blank window %s (reading the "
        "file once %s)\n",
        notes, platform, InMilliseconds(TimingOf(program.painted)).c_str(),
        InMilliseconds(text_window).c_str(), InMilliseconds(empty_window).c_str(),
        InMilliseconds(ReadOnce(database)).c_str());
    // The goal is set against the blank window, which has no work of the program's to hide;
    // the window with text shows what a toolkit window that draws text costs anyway.
    std::printf("      ratio %s; against the window with text %s\n",
                Ratio(TimingOf(program.painted), empty_window, goal).c_str(),
                Ratio(TimingOf(program.painted), text_window).c_str());
    std::printf("      program: %s\n", Phases(program).c_str());
    std::printf("      window with text: %s\n", Phases(text).c_str());
    std::printf("      blank window: %s\n", Phases(empty).c_str());
    if (!desktop) PrintPeakMemory(probe, notes, database);
  }
}

// The first line a program just started writes, once it has written it.
std::string FirstLineOf(int output) {
  std::string line;
  for (char c; ::read(output, &c, 1) == 1 && c != '\n';) line += c;
  ::close(output);
  return line;
}

// A desktop of its own, for as long as it lives: an X server with openbox managing it and,
// as a desktop session has, a session bus (without one, every toolkit program that shows a
// text has the bus library try to start one, in a process of its own, and wait for it).
class OwnDisplay {
 public:
  OwnDisplay() {
    int output = -1;
    m_server = StartProgram(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &output,
        true);
    const std::string number = FirstLineOf(output);
    m_bus =
        StartProgram({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, &output, true);
    const std::string bus = FirstLineOf(output);
    if (number.empty() || bus.empty()) {
      StopProgram(m_bus);
      StopProgram(m_server);
      throw std::runtime_error(number.empty() ? "Xvfb did not start" : "dbus-daemon did not start");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    m_manager = StartProgram({"openbox", "--sm-disable"}, nullptr, true);
    for (int i = 0; i < 100 && RunProgram({"wmctrl", "-m"}, true).status != 0; ++i) ::usleep(50000);
  }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay() {
    StopProgram(m_manager);
    StopProgram(m_bus);
    StopProgram(m_server);
  }

 private:
  pid_t m_server = -1;
  pid_t m_bus = -1;
  pid_t m_manager = -1;
};

}  // namespace

int main(int, char** argv) {
  const fs::path here = fs::absolute(argv[0]).parent_path();
  const fs::path work =
      fs::temp_directory_path() / ("vellumkit-startup-bench-" + std::to_string(::getpid()));
  // The probe runs from a folder of its own: that is the program's folder, where its
  // settings file and anything else it writes go, all removed at the end.
  fs::create_directories(work / "program");
  fs::create_directories(work / "run");
  fs::permissions(work / "run", fs::perms::owner_all);
  const std::string probe = (work / "program" / "startup_probe").string();
  fs::copy_file(here / "startup_probe", probe);
  setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  for (std::size_t notes : kBenchNoteCounts) {
    const std::string database = (work / ("notes-" + std::to_string(notes) + ".txt")).string();
    if (!WriteDatabase(database, MakeRealisticNotes(notes), DatabaseForm::Plain, "")) std::abort();
  }

  std::printf(
      "Start-up to the first painted frame with the notes shown; medians of several runs, "
      "the range of the runs in brackets; ratios against the baseline's median in this run.\n");
  int status = 0;
  try {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Bench("offscreen", probe, work);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const OwnDisplay display;
    Bench("Xvfb with openbox and a session bus", probe, work);
  } catch (const std::exception& failure) {  // the display is stopped on the way out
    std::fprintf(stderr, "startup_bench: %s\n", failure.what());
    status = 1;
  }
  fs::remove_all(work);
  return status;
}
