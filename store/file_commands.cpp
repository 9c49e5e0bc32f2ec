/*
 * Carries out the file menu: opening, creating, saving, reloading and backing up the database,
 * plus the list of recent files. Commands that would replace the notes first settle unsaved
 * changes, then hand over to OpenFile or an empty database. Every save ends in
 * SaveInTheFormConfirmed, reached through SaveCurrentFile, which asks before it replaces a file,
 * or through ChooseFileAndSave. The decisions rest on the database's Store: CurrentFilePath is
 * where a save goes, while OriginPath, OriginStamp and OriginForm tell where the notes came from
 * and how that file looked then.
 */
#include "store/file_commands.h"

#include <QMenu>
#include <filesystem>

#include "base/app_state.h"
#include "base/atomic_file.h"
#include "base/commands.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/screen.h"
#include "base/secret_text.h"
#include "store/database_operations.h"
#include "store/file_history.h"
#include "store/file_stamp.h"

namespace vellumkit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTextFilter = "Text (*.txt)";
constexpr int kHistorySeparator = 537;
// The property under which a history entry keeps its command number; TakeFile finds the clicked
// entry by it, since the entry's data already holds the path.
constexpr const char* kHistoryCommand = "historyCommand";

// Follows links and accepts regular files only, so a folder is no file here. The error_code
// overload keeps an unreachable path from throwing: it simply counts as absent.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// Wider than FileExists: symlink_status does not follow links, so a folder or a link that leads
// nowhere counts too, and a save asks before it touches that name.
bool AnyFileAt(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::symlink_status(path, error).type() != fs::file_type::not_found &&
         !error;
}

QString PathText(const std::string& path) { return QString::fromStdString(path); }

// "/home/notes.txt" gives "notes.txt". Without a slash find_last_of gives npos, and npos + 1 wraps
// to 0, so the whole path is the name.
QString FileName(const std::string& path) {
  return PathText(path.substr(path.find_last_of('/') + 1));
}

// To be called only for a file that did change: whatever is not kDeleted is worded as a change.
QString ChangedOnDiskQuestion(const std::string& path, FileChange change) {
  if (change == FileChange::kDeleted) {
    return PathText(path) +
           " was deleted by another program since Vellumkit last read or saved it. Write the "
           "notes shown here to it again?";
  }
  return PathText(path) +
         " was changed by another program since Vellumkit last read or saved it. Replace it "
         "with the notes shown here?";
}

}  // namespace

// The menu connections capture this object and end only with the menu, so it must live for as long
// as the menu can be used.
FileCommands::FileCommands(AppState& app, Database& database, std::function<void()> view_all,
                           QMenu* file_menu, std::function<void(int)> send_command)
    : m_app(app),
      m_database(database),
      m_view_all(std::move(view_all)),
      m_file_menu(file_menu),
      m_send_command(std::move(send_command)) {
  // The history part of the menu is rebuilt each time the menu drops down.
  QObject::connect(m_file_menu, &QMenu::aboutToShow, m_file_menu, [this] { BuildFileHistory(); });
}

// True means the caller may drop the notes: nothing was unsaved, the user answered No, or the save
// succeeded. Cancel and a failed save both give false, and the caller must then stop. AutoSave 1
// skips only this question; the save can still ask its own.
bool FileCommands::UnsavedChangesStep(const QString& question, const QString& caption) {
  if (!m_database.Store.IsDirty) return true;
  if (m_app.Settings.AutoSave != 1) {
    const int answer =
        MsgBoxX(m_app, question, mb::kYesNoCancel | mb::kIconQuestion | mb::kTaskModal, caption);
    if (answer == mb::kIdNo) return true;
    if (answer != mb::kIdYes) return false;
  }
  return SaveCurrentFile();
}

// False covers a cancelled question as well as a failed write; m_save_failed is true only for the
// latter.
bool FileCommands::SaveCurrentFile() {
  m_save_failed = false;
  StoreState& store = m_database.Store;
  if (store.SaveEncrypted && !AskSavePassword()) return false;
  // Only the file the notes came from, or were last saved to, is replaced without asking:
  // after New, a damaged file or a cancelled password another database may stand there.
  // And that file only as the program saw it: what another program wrote there since (a
  // synced folder, a second machine) is not overwritten unasked.
  const std::string& path = store.CurrentFilePath;
  // Stays empty when there is nothing to ask: the path is new and free, or it is the origin file
  // with an unchanged stamp.
  QString question;
  unsigned answers = mb::kReplaceSaveAsCancel;
  if (path != store.OriginPath) {
    if (AnyFileAt(path)) question = PathText(path) + " already exists. Replace it?";
  } else if (const FileChange change = ChangeSince(store.OriginStamp, path);
             change != FileChange::kUnchanged) {
    question = ChangedOnDiskQuestion(path, change);
    if (change == FileChange::kDeleted) answers = mb::kWriteAgainSaveAsCancel;
  }
  if (!question.isEmpty()) {
    const int answer = MsgBoxX(m_app, question, answers | mb::kIconExclamation, "Save File");
    // The password was settled at the top, so the Save As must not ask for it a second time.
    if (answer == mb::kIdSaveAs) return ChooseFileAndSave(true);
    if (answer != mb::kIdSaveHere) return false;
  }
  return SaveInTheFormConfirmed();
}

bool FileCommands::AskSavePassword() {
  StoreState& store = m_database.Store;
  // Typed into the prompt's copy: a cancelled prompt leaves the password as it was.
  SecretText entered(store.Password.View());
  // Ends with an accepted password or a cancel. One equal to the confirmed password passes at
  // once; any other must be typed twice alike, because a slip in a new password would lock the
  // user out of the file.
  for (;;) {
    if (GetPsw(m_app, "Save File", entered) == 0) return false;
    if (!store.ConfirmedPassword.Empty() && entered.View() == store.ConfirmedPassword.View()) break;
    SecretText repeated;
    if (GetRepeatedPsw(m_app, "Save File", repeated) == 0) return false;
    if (repeated.View() == entered.View()) break;
    m_app.desktop->Beep();
    SetStatusText(m_app, "The two passwords differ: type the new password again.");
  }
  // Reached only through a break, that is, with an accepted password.
  store.Password = std::move(entered);
  return true;
}

// The last step of each save. It asks only when notes from an encrypted file are about to be
// written plain: Yes goes on in plain form, No turns encryption on first, Cancel writes nothing.
bool FileCommands::SaveInTheFormConfirmed() {
  StoreState& store = m_database.Store;
  if (!store.SaveEncrypted && IsEncrypted(store.OriginForm)) {
    const QString question =
        store.CurrentFilePath == store.OriginPath
            ? PathText(store.OriginPath) + " was opened encrypted. Save it as plain text?"
            : "The notes were opened from the encrypted " + PathText(store.OriginPath) +
                  ". Save them as plain text in " + PathText(store.CurrentFilePath) + "?";
    const int answer = MsgBoxX(m_app, question, mb::kYesNoCancel | mb::kIconQuestion, "Save File");
    if (answer == mb::kIdCancel) return false;
    if (answer == mb::kIdNo) {
      // Encrypted with the password in hand; the Encrypt button says so from now on.
      if (store.Password.View().empty() && !AskSavePassword()) return false;
      // Set after the password is settled, so a cancelled prompt leaves the switch off, and before
      // the write, which picks its form by the switches.
      store.SaveEncrypted = true;
      if (m_app.screen) m_app.screen->ShowOptions();
    }
  }
  m_save_failed = !m_database.SaveDataToFile();
  return !m_save_failed;
}

// `password_asked` tells that the caller has already run AskSavePassword for this save.
bool FileCommands::ChooseFileAndSave(bool password_asked) {
  const QString chosen =
      m_app.desktop->ChooseFileToSave("Save As", kTextFilter, DialogStart(), "txt");
  if (chosen.isEmpty()) return false;
  StoreState& store = m_database.Store;
  if (store.SaveEncrypted && !password_asked && !AskSavePassword()) return false;
  // A copy, since the next line changes CurrentFilePath. The new name must be in place before the
  // save, which writes to the current path and names it in its question.
  const std::string previous = store.CurrentFilePath;
  m_database.SetCurrentFilePath(chosen.toStdString());
  // A path that cannot be written keeps the old name, so the user can try another one.
  if (SaveInTheFormConfirmed()) return true;
  m_database.SetCurrentFilePath(previous);
  return false;
}

QString FileCommands::DialogStart() const {
  const std::string& current = m_database.Store.CurrentFilePath;
  return PathText(current.empty() ? m_app.ProgramFolder : current);
}

// LoadData reads the current path, so the name is switched first and put back if the load fails. A
// missing or damaged file or a cancelled password is no failure: the steps below then show an
// empty database.
void FileCommands::OpenFile(const std::string& path) {
  const std::string previous = m_database.Store.CurrentFilePath;
  m_database.SetCurrentFilePath(path);
  if (!m_database.LoadData()) {
    m_database.SetCurrentFilePath(previous);
    return;
  }
  m_view_all();
  BuildFileHistory();
  // Setting the flag alone leaves the indicator behind; SetDirty brings it into line.
  m_database.Store.IsDirty = false;
  m_database.SetDirty();
  if (m_database.Notes.UpperBound() == 0) SetStatusText(m_app, "Database is empty!");
  TellIfReadOnly();
}

// Only a read-only target is reported at opening; other obstacles are left for the save to report.
// This runs last in OpenFile, so its text replaces the one about an empty database.
void FileCommands::TellIfReadOnly() {
  const std::string& path = m_database.Store.CurrentFilePath;
  const Status writable = CheckSaveTarget(path);
  if (writable || writable.GetError().kind != ErrorKind::ReadOnly) return;
  SetStatusText(m_app,
                FileName(path) +
                    " is read-only: its notes can be read and changed here, but a save needs "
                    "another name (Save As).");
}

void FileCommands::OpenDatabase() {
  EnterOperation(m_app, "OpenDatabase");
  if (!UnsavedChangesStep("Current file changed. Save changes?", "Open Database")) return;
  const QString path = m_app.desktop->ChooseFileToOpen("Open Database", kTextFilter, DialogStart());
  if (!path.isEmpty()) OpenFile(path.toStdString());
}

void FileCommands::NewDatabase() {
  EnterOperation(m_app, "NewDatabase");
  if (!UnsavedChangesStep("Current file changed. Save changes?", "New Database")) return;
  // Writes no file; the first save asks if one of that name is already there.
  m_database.CreateEmptyDatabase();
  m_view_all();
  m_database.Store.IsDirty = false;
  m_database.SetDirty();
}

void FileCommands::SaveDatabase() {
  EnterOperation(m_app, "SaveDatabase");
  if (!SaveCurrentFile()) return;
  QString said =
      "Database saved ... " + QString::fromStdString(FormatSaveTime(m_app.desktop->Now()));
  // The save has already put this note in the status bar; it is repeated here because the text
  // below would wipe it out.
  if (m_database.Store.SaveChangedForm != FormChange::None) {
    said += ". " + m_database.FormChangeNote();
  }
  SetStatusText(m_app, said);
}

void FileCommands::SaveDataToFileAs() {
  EnterOperation(m_app, "SaveDataToFileAs");
  ChooseFileAndSave(false);
}

void FileCommands::TakeFile(int command) {
  EnterOperation(m_app, "TakeFile");
  if (!UnsavedChangesStep("Current file has changes. Save changes?", "Open Database")) return;
  for (const QAction* entry : m_file_menu->actions()) {
    if (entry->property(kHistoryCommand).toInt() != command) continue;
    // Copied out of the entry, because OpenFile rebuilds the history and discards the menu's
    // entries.
    const std::string path = entry->data().toString().toStdString();
    if (FileExists(path)) OpenFile(path);
    return;
  }
}

// Drops the old history entries and adds new ones, with the current file first. It runs when the
// menu drops down and after each successful open.
void FileCommands::BuildFileHistory() {
  EnterOperation(m_app, "BuildFileHistory");
  FileHistory& history = m_app.Settings.FileMRU;
  MoveToFront(history, m_database.Store.CurrentFilePath);
  // The history follows the menu's own items, which end with "Back Up".
  const QList<QAction*> items = m_file_menu->actions();
  // Turned on only after "Back Up" itself has been passed, so that item stays and everything
  // behind it goes. The loop walks a copy of the list, which removeAction does not disturb.
  bool after_own_items = false;
  for (QAction* item : items) {
    if (after_own_items) {
      m_file_menu->removeAction(item);
      // Not deleted at once: the rebuild may have been started by a click on this very entry,
      // whose signal is then still being delivered.
      item->deleteLater();
    }
    if (!item->isSeparator() && item->data() == QVariant(kCmdBackUp)) after_own_items = true;
  }
  if (!FileExists(history[0])) return;
  m_file_menu->addSeparator()->setData(kHistorySeparator);
  for (int k = 0; k < 5; ++k) {
    const std::string& path = history[static_cast<std::size_t>(k)];
    if (!FileExists(path)) continue;
    // A "&" in a name is shown as written, not taken as the mark of a shortcut key.
    QAction* entry = m_file_menu->addAction(PathText(path).replace("&", "&&"));
    // The number follows the slot, not the place in the menu: if slot 1 has no file, slots 0 and 2
    // still get kCmdFileHistory1 and kCmdFileHistory1 + 2.
    const int command = kCmdFileHistory1 + k;
    entry->setData(PathText(path));
    entry->setProperty(kHistoryCommand, command);
    QObject::connect(entry, &QAction::triggered, m_file_menu,
                     [this, command] { m_send_command(command); });
  }
}

// Empties the slots but keeps their number. The menu changes at its next rebuild, which puts the
// current file in front again.
void FileCommands::ClearFileHistory() {
  for (std::string& entry : m_app.Settings.FileMRU) entry.clear();
}

void FileCommands::ReloadDatabase() {
  EnterOperation(m_app, "ReloadDatabase");
  StoreState& store = m_database.Store;
  if (store.OriginPath.empty() || store.OriginPath != store.CurrentFilePath) {
    m_app.desktop->Beep();  // the notes came from no file there is to read again
    return;
  }
  // Reloading drops the changes without offering to save them, so anything but a clear Yes keeps
  // the notes.
  if (store.IsDirty &&
      MsgBoxX(m_app, "Reload " + PathText(store.OriginPath) + " and lose the changes made here?",
              mb::kYesNo | mb::kIconQuestion, "Reload") != mb::kIdYes) {
    return;
  }
  OpenFile(store.OriginPath);
}

// Only tells the user; neither the notes nor the stored stamp is touched, so a later save still
// finds the difference and asks.
void FileCommands::CheckFileOnDisk() {
  StoreState& store = m_database.Store;
  if (store.OriginPath.empty()) return;
  if (ChangeSince(store.OriginStamp, store.OriginPath) == FileChange::kUnchanged) return;
  const QString name = FileName(store.OriginPath);
  SetStatusText(m_app, store.IsDirty ? name +
                                           " was changed by another program; the changes here are "
                                           "kept, and a save asks before it replaces the file."
                                     : name + " was changed by another program: F5 reloads it.");
}

// Copies the file as it is on disk, so changes not yet saved are not in the backup.
void FileCommands::BackupDatabase() {
  EnterOperation(m_app, "BackupDatabase");
  const std::string& current = m_database.Store.CurrentFilePath;
  const fs::path folder = fs::path(m_app.ProgramFolder) / "backup";
  std::error_code error;
  // An existing folder is no error. The result is not looked at here; trouble with the folder
  // shows when the copy is made.
  fs::create_directories(folder, error);
  const std::string backup = (folder / BackupFileName(m_app.desktop->Now(), current)).string();
  if (!FileExists(current)) {
    m_app.desktop->Beep();
    SetStatusText(m_app, "Backup failed. File not found: " + PathText(current));
    return;
  }
  if (const Status copied = CopyFileAtomically(current, backup, m_app.FileCalls); !copied) {
    return ReportUntrappedError(m_app, copied.GetError());
  }
  SetStatusText(m_app, "Backup made of ... " + PathText(current));
}

}  // namespace vellumkit
