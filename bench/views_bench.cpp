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

#include "shell/app_state.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/message_box_style.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/window_layout.h"
#include "store/database_file.h"
#include "views/category_tree.h"
#include "views/note_editing.h"
#include "views/note_list.h"

using namespace vellumkit;

namespace {

// Nothing in these runs asks a question; should one come, it is answered OK.
class SilentDesktop final : public Desktop {
 public:
  int ShowMessageBox(const QString&, const QString&, unsigned, QPoint) override { return mb::kIdOk; }
  QString AskPassword(const QString&, const QString&, QPoint) override { return {}; }
  std::optional<FontChoice> ChooseFont(const FontChoice&, QPoint) override { return {}; }
  void OpenAddress(const QUrl&) override {}
  QString ClipboardText() override { return {}; }
  void SetClipboardText(const QString&) override {}
  void Beep() override {}
};

double BestOf(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

NotesTable MakeTable(int notes) {
  std::mt19937 random(1);
  NotesTable table = NotesTable::Empty();
  for (int i = 0; i < notes; ++i) {
    NoteRecord& note = table.Append();
    AssignField(note.Name, "Name " + std::to_string(1 + random() % 100000));
    AssignField(note.Category, "Category " + std::to_string(1 + random() % 50));
    AssignField(note.Date, "2012-01-10 10:29:00");
    AssignField(note.Node, "-");
    AssignField(note.InView, "1");
    AssignField(note.Text, "Blog " + std::to_string(i) + "\r\nsecond line of the note");
  }
  return table;
}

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
  AppState& app = App();
  app = AppState();
  static SilentDesktop desktop;
  app.desktop = &desktop;
  app.ProgramFolder = folder.string() + "/";
  const std::string database = (folder / "notes.txt").string();
  if (!WriteDatabase(database, MakeTable(notes), DatabaseForm::Plain, "")) std::abort();
  std::ofstream(SettingsFilePath()) << "[All]\nFileName=" << database << "\nConfirmDelete= 0\n";
  MainWindow window;
  app.mainWindow = &window;
  CreateMainWindow(window);
  InitialiseMainWindow();
  ResizeWindow();
  window.show();
  QCoreApplication::processEvents();

  const int runs = notes >= 100000 ? 5 : 20;
  volatile unsigned sink = 0;
  const double pass = BestOf(runs * 4, [&] {
    unsigned seen = 0;
    for (std::size_t i = 1; i <= app.Notes.UpperBound(); ++i) {
      seen += static_cast<unsigned char>(app.Notes[i].Name[0]) + (IsInView(app.Notes[i]) ? 1 : 0);
    }
    sink = seen;
  });
  const double load_list = BestOf(runs, LoadList);
  const double load_tree = BestOf(runs, LoadTree);
  const double select_node = BestOf(runs, SelectTreeNode);
  const double load_text = BestOf(runs, LoadText);
  const double refresh = BestOf(runs, [] {
    LoadList();
    LoadTree();
    SelectTreeNode();
    LoadText();
  });
  const double sort = BestOf(3, [] { SortByName(0); });
  const double add = BestOf(runs, AddNewRecord);
  window.controls.list->setFocus();
  const double remove = BestOf(runs, [&] {
    SelectRow(0);
    DeleteChecked();
  });
  SelectRow(0);
  LoadText();
  window.controls.editor->setFocus();
  const double name_key = BestOf(runs * 4, [&] { Keystroke(window.controls.editor, 0); });
  const double category_key = BestOf(runs, [&] { Keystroke(window.controls.editor, 1); });

  std::printf("%6d notes: reading Name and InView %.3f ms; ratios: LoadList %.1f, LoadTree %.1f, "
              "SelectTreeNode %.1f, LoadText %.1f, full refresh %.1f (goal 20), sort %.1f, add %.1f, "
              "delete %.1f, keystroke in name %.1f (%.3f ms, goal 1 ms), in category %.1f\n",
              notes, pass * 1e3, load_list / pass, load_tree / pass, select_node / pass,
              load_text / pass, refresh / pass, sort / pass, add / pass, remove / pass,
              name_key / pass, name_key * 1e3, category_key / pass);
  app.mainWindow = nullptr;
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
