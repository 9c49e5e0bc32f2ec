// Searching 1,001, 10,000 and 100,000 realistic notes, against grep -c -i -F (in the C
// locale, its count read through a pipe) over the plain file of the same database, in the
// same run: a later search, the first search after an edit, the whole search with the views'
// refresh, and the first search of a process that has just opened the database, as a user meets it.
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/windows1252.h"
#include "bench/bench_app.h"
#include "bench/bench_notes.h"
#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "search/search_commands.h"
#include "search/search_engine.h"
#include "shell/main_window.h"
#include "store/database_file.h"

using namespace vellumkit;

namespace {

namespace fs = std::filesystem;

struct Case {
  std::vector<std::string> terms;
  int mode;  // 3 one term, 2 all terms, 1 any term
  bool whole_words;
};

const Case kCases[] = {
    {{"zeppelin"}, 3, false},
    {{"marzipan"}, 3, false},
    {{"garden"}, 3, false},
    {{"the"}, 3, false},
    {{"note"}, 3, true},
    {{"garden", "tomatoes"}, 2, false},
    {{"quokka", "zeppelin", "marzipan"}, 1, false},
};

std::string Joined(const std::vector<std::string>& terms) {
  std::string joined;
  for (const std::string& term : terms) joined += (joined.empty() ? "" : " ") + term;
  return joined;
}

bool IsPlantedWord(const std::string& term) {
  for (const PlantedWord& planted : kPlantedWords) {
    if (planted.word == term) return true;
  }
  return false;
}

// The count grep gives for lines holding any of `terms`.
long GrepCount(const std::vector<std::string>& terms, const std::string& file) {
  std::vector<std::string> argv = {"grep", "-c", "-i", "-F"};
  for (const std::string& term : terms) argv.insert(argv.end(), {"-e", term});
  argv.push_back(file);
  const ProgramRun run = RunProgram(argv);
  if (run.status != 0 && run.status != 1) std::abort();  // 1: no line matched
  return std::stol(run.output);
}

// The first search of a fresh process: it opens the plain file, then searches once, and
// reports the seconds the search took. The benchmark starts itself for it.
int FirstSearchOfProcess(const std::string& file, int mode, bool whole_words,
                         const std::string& terms) {
  auto table = ReadPlainDatabase(file);
  if (!table) return 1;
  const SearchOptions options{.whole_words = whole_words, .allow_and_or = false, .mode = mode};
  const WordCharacters words(kDefaultWordCharacters);
  const auto start = std::chrono::steady_clock::now();
  const SearchQuery query = PrepareQuery(terms, options);
  const std::size_t found = MarkMatchingNotes(table.Value(), query, options, words);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.9f %zu\n", took, found);
  return 0;
}

Timing FirstSearches(int runs, const std::string& file, const Case& c, std::size_t& found) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const ProgramRun run =
        RunProgram({"/proc/self/exe", "--first-search", file, std::to_string(c.mode),
                    c.whole_words ? "1" : "0", Joined(c.terms)});
    double took = 0;
    if (run.status != 0 || std::sscanf(run.output.c_str(), "%lf %zu", &took, &found) != 2) {
      std::abort();
    }
    seconds.push_back(took);
  }
  return TimingOf(seconds);
}

void Bench(std::size_t notes, const fs::path& folder) {
  BenchProgram program;
  MainWindow& window = program.Window();
  program.StartOver(MakeRealisticNotes(notes), folder);
  AppState& app = program.State();
  Database& database = window.database;
  const std::string file = (folder / "notes.txt").string();
  const std::string empty_file = (folder / "empty.txt").string();
  std::ofstream{empty_file};
  const bool goals = notes >= 100000;  // below, grep's own start-up is most of its time
  const int runs = notes >= 100000 ? 9 : 21;
  const Timing grep_start = Measure(runs, [&] { GrepCount({"x"}, empty_file); });
  std::printf(
      "%zu notes, plain file %.1f MB; baseline: grep -c -i -F over that file (%s of it to "
      "start grep)%s\n",
      notes, fs::file_size(file) / 1e6, InMilliseconds(grep_start).c_str(),
      goals ? "" : "; goals are set at 100,000 notes");

  for (const Case& c : kCases) {
    const SearchOptions options{
        .whole_words = c.whole_words, .allow_and_or = false, .mode = c.mode};
    const SearchQuery query = PrepareQuery(Joined(c.terms), options);
    const WordCharacters words(kDefaultWordCharacters);
    long grep_count = 0;
    const Timing grep = Measure(runs, [&] { grep_count = GrepCount(c.terms, file); });

    std::size_t found = 0;
    std::size_t edits = 0;
    // The search after an edit of one note (the last digit of its date stamp): the notes are
    // searched where they lie, so an edit costs the next search nothing.
    const Timing first = Measure(runs, [&] {
      const std::size_t edited = 1 + edits++ % notes;
      std::string date(database.Notes.Stored(edited, NoteField::Date));
      date[18] = date[18] == '0' ? '1' : '0';
      database.Notes.Assign(edited, NoteField::Date, date);
      found = MarkMatchingNotes(database.Notes, query, options, words);
    });
    const Timing later =
        Measure(runs, [&] { found = MarkMatchingNotes(database.Notes, query, options, words); });
    // Each planted word stands once in its notes, on one line: grep counts those notes.
    if (c.terms.size() == 1 && IsPlantedWord(c.terms[0]) &&
        static_cast<long>(found) != grep_count) {
      std::fprintf(stderr, "%s: the search found %zu notes, grep %ld lines\n", c.terms[0].c_str(),
                   found, grep_count);
      std::abort();
    }

    app.Settings.SearchTerm = Windows1252ToUtf8(Joined(c.terms));
    app.Settings.SearchMode = c.mode;
    app.Settings.WholeWords = c.whole_words;
    app.Settings.AllowANDOR = 0;
    const Timing whole =
        Measure(notes >= 100000 ? 5 : runs, [&] { window.search->FindSearchTerm(); });

    std::size_t found_first = 0;
    const Timing cold = FirstSearches(runs, file, c, found_first);
    if (found_first != found) std::abort();

    const bool several = c.terms.size() > 1;
    std::printf("  %-26s %6zu notes | grep %s\n",
                (Joined(c.terms) + (c.mode == 1     ? " (any)"
                                    : c.mode == 2   ? " (all)"
                                    : c.whole_words ? " (whole)"
                                                    : ""))
                    .c_str(),
                found, InMilliseconds(grep).c_str());
    std::printf("      first search of a process that opened the file %s\n",
                Ratio(cold, grep, goals ? (several ? 2 : 1.5) : 0).c_str());
    std::printf("      later search %s\n",
                Ratio(later, grep, goals ? (several ? 2 : 1) : 0).c_str());
    std::printf("      first search after an edit %s\n", Ratio(first, grep, goals ? 3 : 0).c_str());
    std::printf("      search with the views' refresh %s\n",
                Ratio(whole, grep, goals ? 5 : 0).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--first-search") {
    return FirstSearchOfProcess(argv[2], std::atoi(argv[3]), argv[4][0] == '1', argv[5]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  setenv("LC_ALL", "C", 1);  // grep's fastest: bytes, as the notes' own text is
  const fs::path folder =
      fs::temp_directory_path() / ("vellumkit-search-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run. Several terms are set against one grep for all of them.\n");
  for (std::size_t notes : kBenchNoteCounts) Bench(notes, folder);
  fs::remove_all(folder);
}
