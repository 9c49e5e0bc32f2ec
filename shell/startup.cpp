#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSessionManager>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <cstdlib>

#include "search/search_term_box.h"
#include "shell/accelerators.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/icons.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "shell/program_folder.h"
#include "shell/qt_desktop.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "shell/toolbar.h"
#include "shell/update_swap.h"
#include "shell/window_layout.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/note_editing.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_list_model.h"

namespace vellumkit {

namespace {

// Tahoma, or where it is missing the closest narrow sans-serif face this desktop has.
QFont ControlFont() {
  for (const char* family : {"Tahoma", "Liberation Sans", "Arial", "DejaVu Sans Condensed"}) {
    if (QFontDatabase::hasFamily(family)) return QFont(family, 10);
  }
  return QFont("Tahoma", 10);
}

void CreateLabel(MainWindow& window) {
  auto* label = new QLabel("Search Terms:", &window);
  MainWindow::SetControlId(label, kSearchLabel);
  label->setGeometry(10, 60, 90, 25);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);  // its clicks reach the window
  window.controls.label = label;
}

void CreateStatusBar(MainWindow& window) {
  auto* bar = new QStatusBar(&window);
  MainWindow::SetControlId(bar, kStatusBar);
  bar->setSizeGripEnabled(false);
  auto* text = new QLabel(bar);
  bar->addWidget(text, 1);
  window.controls.statusBar = bar;
  window.controls.statusText = text;
}

void SetControlFonts(MainWindow& window) {
  window.controlFont = ControlFont();
  const MainControls& c = window.controls;
  QWidget* const controls[] = {c.toolbar, c.statusBar, c.label, c.searchBox, c.searchButton};
  for (QWidget* control : controls) control->setFont(window.controlFont);
}

}  // namespace

void CreateMainWindow(MainWindow& window) {
  window.winId();  // the window exists from here on, hidden, with its frame known
  window.move(300, 300);
  window.resize(310, 260);
  window.StoreMarker();
  window.setWindowIcon(LogoIcon());
  CreateLabel(window);
  BuildToolbar(window);
  CreateStatusBar(window);
}

void InitialiseMainWindow() {
  EnterOperation("InitialiseMainWindow");
  MainWindow& window = *App().mainWindow;
  Settings("get");
  if (App().Settings.OnTop == 1) window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  SetWindowTitle();
  BuildMenus(window);
  CreateCombo(window);
  CreateTree(window);
  CreateList(window);
  CreateEditor(window);
  SetControlFonts(window);
  BuildAccelerators(window);
  // A file that cannot be read is not taken as the database: a save must not replace it.
  if (!LoadData()) CreateEmptyDatabase();
  LoadList();
  SetHeaderArrows(0);
  LoadTree();
  LoadText();
  SetMenus();
  ApplyNoteFont();
  QMetaObject::invokeMethod(&window, &CompleteStartup, Qt::QueuedConnection);
}

void CompleteStartup() {
  TraceLine("WM_USER + 500");
  EnterOperation("CompleteStartup");
  MainWindow& window = *App().mainWindow;
  const int last_row = App().Settings.LastSel - 1;
  SelectRow(last_row);
  ShowSelection();
  // The tree follows the row's "Node" column; a row that does not exist leaves it empty.
  const bool row_exists = last_row >= 0 && last_row < window.controls.listModel->rowCount();
  if (row_exists) {
    SelectTreeNode();
  } else {
    window.controls.tree->selectionModel()->clear();
  }
  window.controls.list->setFocus();
  window.controls.searchBox->setFocus();
  SetDirty();
  SetHeaderCount();
  CollapseAllCategories();
}

bool CloseDecision() {
  TraceLine("WM_SYSCOMMAND");
  EnterOperation("CloseDecision");
  AppState& app = App();
  if (!app.Store.IsDirty) return true;
  if (app.Settings.AutoSave != 1) {
    const int answer =
        MsgBoxX("Save changes?", mb::kYesNoCancel | mb::kIconQuestion | mb::kTaskModal,
                "Close Application");
    if (answer == mb::kIdNo) return true;
    if (answer != mb::kIdYes) return false;
  }
  if (app.Store.SaveEncrypted && GetPsw("Save File") == 0) return false;
  // A save that failed keeps the window open: closing now would lose the changes.
  return SaveDataToFile();
}

void DestroyMainWindow() {
  EnterOperation("DestroyMainWindow");
  AppState& app = App();
  const MainControls& c = app.mainWindow->controls;
  const QModelIndexList selected = c.list->selectionModel()->selectedRows();
  app.Settings.LastSel = selected.isEmpty() ? 0 : selected.front().row() + 1;
  app.Settings.wCol1 = c.list->horizontalHeader()->sectionSize(0);
  app.Settings.wCol2 = c.list->horizontalHeader()->sectionSize(1);
  app.Settings.wCol3 = c.list->horizontalHeader()->sectionSize(2);
  for (int i = 0; i < 5; ++i) {
    app.Settings.TermMRU[i] =
        i < c.searchBox->count() ? c.searchBox->itemText(i).toStdString() : "";
  }
  Settings("save");
  QApplication::quit();
}

void RestartAfterUpdate() {
  EnterOperation("RestartAfterUpdate");
  // The new copy must find the program free, so this copy gives up being the running one.
  ReleaseInstance();
  const std::string program = ProgramFilePath();
  SwapInUpdate(program, ReportUntrappedError);
  if (!QProcess::startDetached(QString::fromStdString(program), {})) {
    ReportUntrappedError(Error{ErrorKind::ReadFailed, "Cannot start " + program, ENOEXEC});
  }
}

int RunMainProcedure(int argc, char** argv, const std::function<void()>& when_shown) {
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  QtDesktop desktop;
  AppState& app = App();
  app.desktop = &desktop;
  if (!IsFirstInstance()) return 0;

  app.ProgramFolder =
      ResolveProgramFolder(ProgramFilePath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  MainWindow window;
  app.mainWindow = &window;
  CreateMainWindow(window);
  InitialiseMainWindow();
  ResizeWindow();
  window.show();
  if (when_shown) QMetaObject::invokeMethod(&window, when_shown, Qt::QueuedConnection);
  // The session ending takes the same close decision as the window's close button.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager& manager) {
                     if (!window.close()) manager.cancel();
                   });
  application.exec();
  app.mainWindow = nullptr;
  if (app.RestartPending) RestartAfterUpdate();
  return 0;
}

}  // namespace vellumkit
