#pragma once

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableView>
#include <QTextBlock>
#include <functional>
#include <memory>

#include "base/app_state.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "store/database_operations.h"
#include "support/scripted_desktop.h"
#include "support/scripted_printer.h"
#include "support/temp_folder.h"
#include "views/category_tree_model.h"
#include "views/note_list_model.h"

namespace vellumkit::testing {

// A fresh program for one test, started as the main procedure starts it but with its own
// program folder, a scripted printer and a scripted desktop, which lets the window paint before
// each answer. With no settings file the window comes up at (300, 300), 860 x 400, over an empty
// database. Both models of the views are checked by Qt's model tester all along.
class AppFixture {
 public:
  enum Start { kStarted, kWindowOnly };

  explicit AppFixture(Start start = kStarted) {
    state.ProgramFolder = folder.Path();
    state.desktop = &desktop;
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<MainWindow>(state, printer);
    desktop.PaintBeforeAnswering(window.get());
    CreateMainWindow(*window);
    if (start == kStarted) Start();
  }
  ~AppFixture() {
    m_testers.clear();
    window.reset();
  }

  // The rest of the start-up, for a test that first prepares the settings or the database.
  // `before_completion` runs once the window is shown, before the posted completion.
  void Start(const std::function<void()>& before_completion = {}) {
    InitialiseMainWindow(*window);
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    m_testers.push_back(
        std::make_unique<QAbstractItemModelTester>(window->controls.listModel, Mode::QtTest));
    m_testers.push_back(
        std::make_unique<QAbstractItemModelTester>(window->controls.treeModel, Mode::QtTest));
    window->LayOut();
    window->show();
    if (before_completion) before_completion();
    QCoreApplication::processEvents();     // the first frame
    QCoreApplication::sendPostedEvents();  // the completion of the start-up posted behind it
  }

  // A command as a button, a menu item or a key sends it.
  void Command(int command) { window->Command(command); }

  // The names in the note list's rows, top to bottom.
  QStringList ListedNames() const {
    const QAbstractItemModel* rows = window->controls.list->model();
    QStringList names;
    for (int r = 0; r < rows->rowCount(); ++r) names << rows->index(r, 0).data().toString();
    return names;
  }

  // The open database, which the main window owns.
  Database& database() const { return window->database; }

  // Types `text` at the end of line `line` of the editor, each character as a key that types
  // it, whether a keyboard has it or not.
  void TypeInEditor(int line, const QString& text) {
    QPlainTextEdit* editor = window->controls.editor;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    QTextCursor cursor(editor->document()->findBlockByLineNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    for (const char32_t c : text.toStdU32String()) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
      QApplication::sendEvent(editor, &press);
    }
  }

  TempFolder folder;
  ScriptedDesktop desktop;
  ScriptedPrinter printer;
  // The program's state, as the main procedure makes it.
  AppState state;
  std::unique_ptr<MainWindow> window;

 private:
  std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

}  // namespace vellumkit::testing
