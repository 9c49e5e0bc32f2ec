// The views at 1,001, 10,000 and 100,000 realistic notes, driven through the real widgets
// offscreen: each operation's time as a ratio against one pass that reads every record's
// Name and InView (what the list must read at least), measured in the same run, and each
// step a user waits for set against one frame of a 60 Hz screen (16 ms) at 100,000 notes.
// Run it on one core (taskset -c N) to see what a single core gives.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "base/app_state.h"
#include "base/commands.h"
#include "bench/bench_app.h"
#include "bench/bench_notes.h"
#include "bench/bench_timing.h"
#include "search/search_commands.h"
#include "shell/main_window.h"
#include "views/category_tree.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/view_windows.h"

using namespace vellumkit;

namespace {

// One frame of a 60 Hz screen: a step that takes longer is seen to hold the window up.
constexpr double kOneFrame = 0.016;

// One keystroke at the end of line `line` of the editor.
void Keystroke(QPlainTextEdit* editor, int line) {
  QTextCursor cursor(editor->document()->findBlockByLineNumber(line));
  cursor.movePosition(QTextCursor::EndOfBlock);
  editor->setTextCursor(cursor);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(editor, &press);
  QApplication::sendEvent(editor, &release);
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Bench(std::size_t notes, const std::filesystem::path& folder) {
  BenchProgram program;
  MainWindow& window = program.Window();
  program.StartOver(MakeRealisticNotes(notes), folder, "ConfirmDelete= 0\n");
  Database& database = window.database;
  AppState& app = program.State();
  NoteViews& views = *window.views;
  NoteList& list = views.List();
  CategoryTree& tree = views.Tree();

  const int runs = notes >= 100000 ? 5 : 21;
  volatile unsigned sink = 0;
  const Timing pass = Measure(runs * 4, [&] {
    unsigned seen = 0;
    for (std::size_t i = 1; i <= database.Notes.UpperBound(); ++i) {
      const std::string_view name = database.Notes.Stored(i, NoteField::Name);
      seen += (name.empty() ? 0 : static_cast<unsigned char>(name[0])) + database.Notes.IsInView(i);
    }
    sink = seen;
  });
  const Timing load_list = Measure(runs, [&] { list.LoadList(); });
  const Timing load_tree = Measure(runs, [&] { tree.LoadTree(); });
  const Timing select_node = Measure(runs, [&] { tree.SelectTreeNode(); });
  const Timing load_text = Measure(runs, [&] { views.LoadText(); });
  const Timing refresh = Measure(runs, [&] { views.Refresh(); });
  const Timing sort = Measure(3, [&] { views.SortByName(0); });
  const Timing add = Measure(runs, [&] { views.AddNewRecord(); });
  window.controls.list->setFocus();
  const Timing remove = Measure(runs, [&] {
    list.SelectRow(0);
    views.DeleteChecked();
  });
  list.SelectRow(0);
  views.LoadText();
  window.controls.editor->setFocus();
  const Timing name_key = Measure(runs * 4, [&] { Keystroke(window.controls.editor, 0); });
  const Timing category_key = Measure(runs, [&] { Keystroke(window.controls.editor, 1); });

  // A click on another row of the list: the status bar, the tree's node and the editor follow.
  window.controls.list->setFocus();
  int next_row = 0;
  const Timing select = Measure(runs * 4, [&] { list.SelectRow(next_row++ % 50); });
  const Timing text_key = Measure(runs, [&] { Keystroke(window.controls.editor, 2); });
  app.Settings.SearchTerm = "garden";
  const Timing search = Measure(runs, [&] { window.search->FindSearchTerm(); });
  app.Settings.SearchTerm = "..all";
  window.search->FindSearchTerm();
  const Timing report = Measure(runs, [&] { window.Command(kCmdEventReport); });
  list.SelectRow(1);
  std::vector<double> opening;
  for (int i = 0; i < runs; ++i) {
    opening.push_back(Seconds([&] {
      window.viewWindows->ViewSelectedNote();
      QCoreApplication::processEvents();
    }));
    window.viewWindows->CloseAllViewWindows();
    QCoreApplication::processEvents();
  }
  const Timing view_window = TimingOf(opening);

  const bool goals = notes >= 100000;  // below, the pass takes microseconds
  std::printf("%zu notes; baseline: reading every note's Name and InView %s%s\n", notes,
              InMilliseconds(pass).c_str(), goals ? "" : "; goals are set at 100,000 notes");
  struct Row {
    const char* what;
    const Timing& timing;
    double goal;
    bool step;  // a step the user waits for, set against one frame
  };
  const Row rows[] = {
      {"LoadList", load_list, 0, false},
      {"LoadTree", load_tree, 0, false},
      {"SelectTreeNode", select_node, 0, false},
      {"LoadText", load_text, 0, false},
      {"full refresh", refresh, goals ? 20.0 : 0, true},
      {"sort by name", sort, 0, true},
      {"add a note", add, 0, true},
      {"delete a note", remove, 0, true},
      {"select another row", select, 0, true},
      {"keystroke in the name line", name_key, 0, true},
      {"keystroke in the category line", category_key, 0, true},
      {"keystroke in the text", text_key, 0, true},
      {"search (one term)", search, 0, true},
      {"event report", report, 0, true},
      {"open a view window", view_window, 0, true},
  };
  // The time itself beside the ratio: at the smaller sizes the pass takes microseconds.
  for (const Row& row : rows) {
    std::printf("  %-31s %-24s %-30s%s\n", row.what, InMilliseconds(row.timing).c_str(),
                Ratio(row.timing, pass, row.goal).c_str(),
                !goals || !row.step              ? ""
                : row.timing.median <= kOneFrame ? " one frame (16 ms): met"
                                                 : " one frame (16 ms): MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() /
                      ("vellumkit-views-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run.\n");
  for (std::size_t notes : kBenchNoteCounts) Bench(notes, folder);
  std::filesystem::remove_all(folder);
}
