// Searching 100,000 notes: the matching alone and the whole search with the views'
// refresh, as ratios against grep -c -i -F on the plain file of the same database, run in
// the same benchmark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_app.h"
#include "search/search_commands.h"
#include "search/search_engine.h"
#include "search/search_texts.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "store/windows1252.h"

extern char** environ;

using namespace vellumkit;

namespace {

double Grep(const std::string& term, const std::string& file) {
  return BestOf(7, [&] {
    const char* argv[] = {"grep", "-c", "-i", "-F", "--", term.c_str(), file.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, "grep", &quiet, nullptr, const_cast<char**>(argv), environ) != 0) {
      std::abort();
    }
    waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&quiet);
  });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() / "vellumkit-search-bench";
  std::filesystem::create_directories(folder);
  MainWindow window(App());
  StartProgramOver(MakeBenchTable(100000), folder, window);
  AppState& app = App();
  const std::string file = (folder / "notes.txt").string();
  std::printf("100,000 notes; plain file %.1f MB\n", std::filesystem::file_size(file) / 1e6);

  struct Case {
    const char* term;
    int mode;
    bool whole;
  } cases[] = {
      {"note", 3, false},         {"note", 3, true},      {"garden", 3, false},
      {"Blog 4242", 3, false},    {"Blog 4242", 3, true}, {"garden doctor", 2, false},
      {"garden doctor", 1, true}, {"zebra", 3, false},
  };
  for (const Case& c : cases) {
    const SearchOptions options{.whole_words = c.whole, .allow_and_or = false, .mode = c.mode};
    const SearchQuery query = PrepareQuery(c.term, options);
    const WordCharacters words(kDefaultWordCharacters);
    const double grep = Grep(c.term, file);
    // The first search after the notes changed also gathers their texts.
    const double first = BestOf(3, [&] {
      const SearchTexts texts = BuildSearchTexts(app.Notes, true);
      MarkMatchingNotes(app.Notes, query, options, words, &texts);
    });
    const SearchTexts& texts = app.SearchTexts.For(app.Notes, true);
    std::size_t found = 0;
    const double matching =
        BestOf(7, [&] { found = MarkMatchingNotes(app.Notes, query, options, words, &texts); });
    app.Settings.SearchTerm = c.term;
    app.Settings.SearchMode = c.mode;
    app.Settings.WholeWords = c.whole;
    app.Settings.AllowANDOR = 0;
    const double whole = BestOf(5, [&] { window.search->FindSearchTerm(); });
    std::printf(
        "  %-14s mode %d whole words %-3s %6zu found | grep %.1f ms | matching %.2fx "
        "(goal 2x) | search with refresh %.2fx (goal 5x) | first search after a change "
        "%.2fx\n",
        c.term, c.mode, c.whole ? "on" : "off", found, grep * 1e3, matching / grep, whole / grep,
        first / grep);
  }
  std::filesystem::remove_all(folder);
}
