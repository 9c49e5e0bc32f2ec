// Searching 1,001, 10,000 and 100,000 realistic notes, against grep -c -i -F (in the C
// locale, its count read through a pipe) over the plain file of the same database, in the
// same run: a later search, the first search after an edit, the whole search with the views'
// refresh, and the first search of a process that has just opened the database, as a user meets it.
// Then the same searches in UTF-8 databases against the Windows-1252 one: the same notes
// recoded (mostly ASCII), and the notes written in Cyrillic letters.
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
#include "base/code_page.h"
#include "base/windows1252.h"
#include "bench/bench_app.h"
#include "bench/bench_notes.h"
#include "bench/bench_process.h"
#include "bench/bench_timing.h"
#include "search/search_commands.h"
#include "search/search_engine.h"
#include "search/unicode_folding.h"
#include "shell/main_window.h"
#include "store/database_file.h"
#include "store/note_recoding.h"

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

// The Latin letters written in Cyrillic ones, one for one, in letter case; "x" in "й", which
// has a decomposition, as Russian text holds it often.
std::string InCyrillic(std::string_view latin_1252) {
  static constexpr std::string_view kLower[26] = {
      "\u0430", "\u0431", "\u0446", "\u0434", "\u0435", "\u0444", "\u0433", "\u0445", "\u0438",
      "\u0436", "\u043A", "\u043B", "\u043C", "\u043D", "\u043E", "\u043F", "\u044F", "\u0440",
      "\u0441", "\u0442", "\u0443", "\u0432", "\u0448", "\u0439", "\u044B", "\u0437"};
  static constexpr std::string_view kUpper[26] = {
      "\u0410", "\u0411", "\u0426", "\u0414", "\u0415", "\u0424", "\u0413", "\u0425", "\u0418",
      "\u0416", "\u041A", "\u041B", "\u041C", "\u041D", "\u041E", "\u041F", "\u042F", "\u0420",
      "\u0421", "\u0422", "\u0423", "\u0412", "\u0428", "\u0419", "\u042B", "\u0417"};
  std::string out;
  for (const char c : latin_1252) {
    if (c >= 'a' && c <= 'z') {
      out += kLower[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      out += kUpper[c - 'A'];
    } else {
      out += DatabaseTextToUtf8(std::string_view(&c, 1), CodePage::Windows1252);
    }
  }
  return out;
}

// The notes with their names, categories and texts in Cyrillic letters, in UTF-8; a field
// that no longer fits is cut between characters, as a typed one is.
NotesTable CyrillicNotes(NotesTable table) {
  table.SetTextCodePage(CodePage::Utf8);
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    for (const NoteField field : {NoteField::Name, NoteField::Category, NoteField::Text}) {
      table.Assign(i, field, InCyrillic(table.Stored(i, field)));
    }
  }
  return table;
}

std::size_t InView(const NotesTable& table) {
  std::size_t in_view = 0;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) in_view += table.IsInView(i);
  return in_view;
}

// The later search of each case in the Windows-1252 database, and the same in the UTF-8 ones.
void BenchCodePages(std::size_t notes) {
  NotesTable western = MakeRealisticNotes(notes);
  NotesTable unicode = western;
  if (!RecodeNotes(unicode, CodePage::Utf8)) std::abort();
  NotesTable cyrillic = CyrillicNotes(western);
  const bool goals = notes >= 100000;
  const int runs = notes >= 100000 ? 9 : 21;
  std::printf(
      "%zu notes in UTF-8 beside Windows-1252 (%.1f MB): the same notes (%.1f MB), and in "
      "Cyrillic letters (%.1f MB); baseline: the same search in the Windows-1252 database\n",
      notes, western.MemoryUse() / 1e6, unicode.MemoryUse() / 1e6, cyrillic.MemoryUse() / 1e6);
  const WordCharacters words(kDefaultWordCharacters);
  for (const Case& c : kCases) {
    const SearchOptions options{
        .whole_words = c.whole_words, .allow_and_or = false, .mode = c.mode};
    const std::string term = Joined(c.terms);
    const SearchQuery in_1252 = PrepareQuery(term, options);
    const SearchQuery in_utf8 = PrepareQuery(term, options, Utf8CaseFolding());
    const SearchQuery in_cyrillic = PrepareQuery(InCyrillic(term), options, Utf8CaseFolding());
    const Timing baseline =
        Measure(runs, [&] { MarkMatchingNotes(western, in_1252, options, words); });
    const Timing same = Measure(
        runs, [&] { MarkMatchingNotes(unicode, in_utf8, options, words, Utf8CaseFolding()); });
    const std::size_t found_same = InView(unicode);
    const Timing letters = Measure(
        runs, [&] { MarkMatchingNotes(cyrillic, in_cyrillic, options, words, Utf8CaseFolding()); });
    const std::size_t found_1252 = InView(western);
    if (found_same != found_1252) {
      std::fprintf(stderr, "%s: %zu notes in UTF-8, %zu in Windows-1252\n", term.c_str(),
                   found_same, found_1252);
      std::abort();
    }
    std::printf("  %-26s %6zu notes (%zu in Cyrillic) | Windows-1252 %s\n",
                (term + (c.mode == 1     ? " (any)"
                         : c.mode == 2   ? " (all)"
                         : c.whole_words ? " (whole)"
                                         : ""))
                    .c_str(),
                found_1252, InView(cyrillic), InMilliseconds(baseline).c_str());
    std::printf("      UTF-8, the same notes %s\n", Ratio(same, baseline, goals ? 1.5 : 0).c_str());
    std::printf("      UTF-8, Cyrillic notes %s\n",
                Ratio(letters, baseline, goals ? 3 : 0).c_str());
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
  // --code-pages: the UTF-8 databases' searches alone.
  const bool code_pages_only = argc == 2 && std::string(argv[1]) == "--code-pages";
  if (!code_pages_only) {
    for (std::size_t notes : kBenchNoteCounts) Bench(notes, folder);
  }
  fs::remove_all(folder);
  // Unicode's tables are made once in a process, at its first search of a UTF-8 database.
  const auto start = std::chrono::steady_clock::now();
  Utf8CaseFolding().Prepare("x");
  std::printf(
      "Unicode's folding tables, made once in a process: %.0f ms\n",
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e3);
  for (std::size_t notes : kBenchNoteCounts) BenchCodePages(notes);
}
