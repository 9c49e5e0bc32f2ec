// The views at 1,000, 10,000 and 100,000 notes in 50 categories, driven through the real
// widgets offscreen: each operation's time as a ratio against one pass that reads every
// record's Name and InView, measured in the same run.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "bench/bench_app.h"
#include "shell/app_state.h"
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

void Bench(int notes, const std::filesystem::path& folder) {
  MainWindow window(App());
  StartProgramOver(MakeBenchTable(notes), folder, window, "ConfirmDelete= 0\n");
  AppState& app = App();
  NoteViews& views = *window.views;
  NoteList& list = views.List();
  CategoryTree& tree = views.Tree();

  const int runs = notes >= 100000 ? 5 : 20;
  volatile unsigned sink = 0;
  const double pass = BestOf(runs * 4, [&] {
    unsigned seen = 0;
    for (std::size_t i = 1; i <= app.Notes.UpperBound(); ++i) {
      seen += static_cast<unsigned char>(app.Notes[i].Name[0]) + (IsInView(app.Notes[i]) ? 1 : 0);
    }
    sink = seen;
  });
  const double load_list = BestOf(runs, [&] { list.LoadList(); });
  const double load_tree = BestOf(runs, [&] { tree.LoadTree(); });
  const double select_node = BestOf(runs, [&] { tree.SelectTreeNode(); });
  const double load_text = BestOf(runs, [&] { views.LoadText(); });
  const double refresh = BestOf(runs, [&] { views.Refresh(); });
  const double sort = BestOf(3, [&] { views.SortByName(0); });
  const double add = BestOf(runs, [&] { views.AddNewRecord(); });
  window.controls.list->setFocus();
  const double remove = BestOf(runs, [&] {
    list.SelectRow(0);
    views.DeleteChecked();
  });
  list.SelectRow(0);
  views.LoadText();
  window.controls.editor->setFocus();
  const double name_key = BestOf(runs * 4, [&] { Keystroke(window.controls.editor, 0); });
  const double category_key = BestOf(runs, [&] { Keystroke(window.controls.editor, 1); });

  std::printf(
      "%6d notes: reading Name and InView %.3f ms; ratios: LoadList %.1f, LoadTree %.1f, "
      "SelectTreeNode %.1f, LoadText %.1f, full refresh %.1f (goal 20), sort %.1f, add %.1f, "
      "delete %.1f, keystroke in name %.1f (%.3f ms, goal 1 ms), in category %.1f\n",
      notes, pass * 1e3, load_list / pass, load_tree / pass, select_node / pass, load_text / pass,
      refresh / pass, sort / pass, add / pass, remove / pass, name_key / pass, name_key * 1e3,
      category_key / pass);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() / "vellumkit-views-bench";
  std::filesystem::create_directories(folder);
  for (int notes : {1000, 10000, 100000}) Bench(notes, folder);
  std::filesystem::remove_all(folder);
}
