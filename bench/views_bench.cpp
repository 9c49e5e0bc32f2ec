// The views at 1,001, 10,000 and 100,000 realistic notes, driven through the real widgets
// offscreen: each operation's time as a ratio against one pass that reads every record's
// Name and InView (what the list must read at least), measured in the same run.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "base/app_state.h"
#include "bench/bench_app.h"
#include "bench/bench_notes.h"
#include "bench/bench_timing.h"
#include "shell/main_window.h"
#include "views/category_tree.h"
#include "views/note_list.h"
#include "views/note_views.h"

using namespace vellumkit;

namespace {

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

void Bench(std::size_t notes, const std::filesystem::path& folder) {
  BenchProgram program;
  MainWindow& window = program.Window();
  program.StartOver(MakeRealisticNotes(notes), folder, "ConfirmDelete= 0\n");
  Database& database = window.database;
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

  const bool goals = notes >= 100000;  // below, the pass takes microseconds
  std::printf("%zu notes; baseline: reading every note's Name and InView %s%s\n", notes,
              InMilliseconds(pass).c_str(), goals ? "" : "; goals are set at 100,000 notes");
  struct Row {
    const char* what;
    const Timing& timing;
    double goal;
  };
  const Row rows[] = {
      {"LoadList", load_list, 0},
      {"LoadTree", load_tree, 0},
      {"SelectTreeNode", select_node, 0},
      {"LoadText", load_text, 0},
      {"full refresh", refresh, goals ? 20.0 : 0},
      {"sort by name", sort, 0},
      {"add a note", add, 0},
      {"delete a note", remove, 0},
      {"keystroke in the category line", category_key, 0},
  };
  // The time itself beside the ratio: at the smaller sizes the pass takes microseconds.
  for (const Row& row : rows) {
    std::printf("  %-31s %-24s %s\n", row.what, InMilliseconds(row.timing).c_str(),
                Ratio(row.timing, pass, row.goal).c_str());
  }
  std::printf("  %-31s %s%s\n", "keystroke in the name line", InMilliseconds(name_key).c_str(),
              !goals                    ? ""
              : name_key.median <= 1e-3 ? " goal 1 ms: met"
                                        : " goal 1 ms: MISSED");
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
