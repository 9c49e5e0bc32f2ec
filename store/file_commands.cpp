#include "store/file_commands.h"

#include <QMenu>
#include <filesystem>

#include "search/find_search_term.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "shell/window_layout.h"
#include "store/atomic_file.h"
#include "store/database_operations.h"
#include "store/file_history.h"

namespace vellumkit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTextFilter = "Text (*.txt)";
constexpr int kHistorySeparator = 537;
constexpr int kBaseItemsOfFileMenu = 5;  // New, Save, Save As, a separator, Back Up

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// Saves first (or asks to) when there are unsaved changes; false abandons the command.
bool UnsavedChangesStep(const QString& question, const QString& caption) {
  StoreState& store = App().Store;
  if (!store.IsDirty) return true;
  if (App().Settings.AutoSave != 1) {
    const int answer =
        MsgBoxX(question, mb::kYesNoCancel | mb::kIconQuestion | mb::kTaskModal, caption);
    if (answer == mb::kIdNo) return true;
    if (answer != mb::kIdYes) return false;
  }
  if (store.SaveEncrypted && GetPsw("Save File") == 0) return false;
  return SaveDataToFile();
}

QString DialogStart() {
  const std::string& current = App().Store.CurrentFilePath;
  return QString::fromStdString(current.empty() ? App().ProgramFolder : current);
}

// Makes `path` the current database; a file that cannot be read leaves the old one open.
void OpenFile(const std::string& path) {
  StoreState& store = App().Store;
  const std::string previous = store.CurrentFilePath;
  store.CurrentFilePath = path;
  SetWindowTitle();
  if (!LoadData()) {
    store.CurrentFilePath = previous;
    SetWindowTitle();
    return;
  }
  SetWindowTitle();  // a cancelled password or a damaged file changed the name
  ViewAllRecords();
  BuildFileHistory();
  store.IsDirty = false;
  SetDirty();
}

}  // namespace

void OpenDatabase() {
  EnterOperation("OpenDatabase");
  if (!UnsavedChangesStep("Current file changed. Save changes?", "Open Database")) return;
  const QString path = App().desktop->ChooseFileToOpen("Open Database", kTextFilter, DialogStart());
  if (!path.isEmpty()) OpenFile(path.toStdString());
}

void NewDatabase() {
  EnterOperation("NewDatabase");
  if (!UnsavedChangesStep("Current file changed. Save changes?", "New Database")) return;
  CreateEmptyDatabase();
  SetWindowTitle();
  ViewAllRecords();
  App().Store.IsDirty = false;
  SetDirty();
}

void SaveDatabase() {
  EnterOperation("SaveDatabase");
  if (App().Store.SaveEncrypted && GetPsw("Save File") == 0) return;
  if (!SaveDataToFile()) return;
  SetStatusText("Database saved ... " + QString::fromStdString(FormatSaveTime(LocalTimeNow())));
}

void SaveDataToFileAs() {
  EnterOperation("SaveDataToFileAs");
  const QString chosen =
      App().desktop->ChooseFileToSave("Save As", kTextFilter, DialogStart(), "txt");
  if (chosen.isEmpty()) return;
  StoreState& store = App().Store;
  if (store.SaveEncrypted && GetPsw("Save File") == 0) return;
  const std::string previous = store.CurrentFilePath;
  store.CurrentFilePath = chosen.toStdString();
  SetWindowTitle();
  // A path that cannot be written keeps the old name, so the user can try another one.
  if (!SaveDataToFile()) {
    store.CurrentFilePath = previous;
    SetWindowTitle();
  }
}

void TakeFile(int command) {
  EnterOperation("TakeFile");
  if (!UnsavedChangesStep("Current file has changes. Save changes?", "Open Database")) return;
  const QAction* entry = MenuItem(App().mainWindow->menus.mnuFile, command);
  if (!entry) return;
  const std::string path = entry->text().toStdString();
  if (FileExists(path)) OpenFile(path);
}

void BuildFileHistory() {
  EnterOperation("BuildFileHistory");
  FileHistory& history = App().Settings.FileMRU;
  MoveToFront(history, App().Store.CurrentFilePath);
  MainWindow* window = App().mainWindow;
  if (!window || !window->menus.mnuFile) return;
  QMenu* menu = window->menus.mnuFile;
  const QList<QAction*> items = menu->actions();
  for (int i = kBaseItemsOfFileMenu; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  if (!FileExists(history[0])) return;
  menu->addSeparator()->setData(kHistorySeparator);
  for (int k = 0; k < 5; ++k) {
    if (!FileExists(history[static_cast<std::size_t>(k)])) continue;
    QAction* entry = menu->addAction(QString::fromStdString(history[static_cast<std::size_t>(k)]));
    const int command = kCmdFileHistory1 + k;
    entry->setData(command);
    QObject::connect(entry, &QAction::triggered, menu, [command] { MainWindowCommand(command); });
  }
}

void BackupDatabase() {
  EnterOperation("BackupDatabase");
  const std::string& current = App().Store.CurrentFilePath;
  const fs::path folder = fs::path(App().ProgramFolder) / "backup";
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string backup = (folder / BackupFileName(LocalTimeNow(), current)).string();
  if (!FileExists(current)) {
    App().desktop->Beep();
    SetStatusText("Backup failed. File not found: " + QString::fromStdString(current));
    return;
  }
  if (const Status copied = CopyFileAtomically(current, backup); !copied) {
    return ReportUntrappedError(copied.GetError());
  }
  SetStatusText("Backup made of ... " + QString::fromStdString(current));
}

}  // namespace vellumkit
