#include "store/database_operations.h"

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "shell/screen.h"
#include "store/database_file.h"
#include "store/file_history.h"

namespace vellumkit {

namespace {

constexpr const char* kWrongPasswordText =
    "Wrong password?\r\n\r\nThe notes of this file do not read right with that password.\r\n"
    "Try Again to enter it again, Continue to open the file anyway, or Cancel.";

void ShowProblem(const Error& error) {
  MsgBoxX(QString::fromStdString(error.message), mb::kOk | mb::kIconExclamation, "Vellumkit");
}

// What the user can understand and act on gets a message of its own; the rest is the report
// of an unexpected failure.
bool IsExpected(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::TooLarge:
    case ErrorKind::OutOfMemory:
    case ErrorKind::NotRegularFile:
    case ErrorKind::ReadOnly:
    case ErrorKind::PlainFormCannotHold:
      return true;
    default:
      return false;
  }
}

void Report(const Error& error) {
  if (IsExpected(error.kind)) {
    ShowProblem(error);
  } else {
    ReportUntrappedError(error);
  }
}

// A file that could not be read, or was refused: the user hears why, the notes stay.
bool Refused(const Error& error) {
  Report(error);
  return false;
}

bool CancelledPassword() {
  App().desktop->Beep();
  CreateEmptyDatabase();
  return true;
}

// `stamp` was taken before the file was read: a change made while it was read shows later.
void TakeNotesFrom(const std::string& path, const FileStamp& stamp, NotesTable table,
                   bool encrypted) {
  ReplaceNotes(std::move(table));
  App().Store.OriginPath = path;
  App().Store.OriginEncrypted = encrypted;
  App().Store.OriginStamp = stamp;
}

// Reads an encrypted file, asking again while the password does not fit.
bool LoadEncryptedData(const std::string& path) {
  const FileStamp stamp = StampFile(path);
  bool open_anyway = false;
  for (;;) {
    if (!open_anyway && GetPsw("Open File") == 0) return CancelledPassword();
    auto table = ReadEncryptedDatabase(path, App().Store.Password.View(), open_anyway);
    if (table) {
      TakeNotesFrom(path, stamp, std::move(table.Value()), true);
      return true;
    }
    const Error& error = table.GetError();
    if (error.kind == ErrorKind::WrongPassword) {
      const int answer =
          MsgBoxX(kWrongPasswordText, mb::kCancelTryContinue | mb::kIconQuestion, "Open File");
      if (answer == mb::kIdCancel) return CancelledPassword();
      open_anyway = answer == mb::kIdContinue;
      continue;
    }
    if (error.kind != ErrorKind::Damaged) return Refused(error);
    // A damaged file opens as an empty database under another name, so that nothing but an
    // explicit save can ever write over it.
    CreateEmptyDatabase();
    ShowProblem(error);
    return true;
  }
}

}  // namespace

bool LoadData() {
  EnterOperation("LoadData");
  const std::string path = App().Store.CurrentFilePath;
  auto info = ProbeDatabaseFile(path);
  if (!info) {
    if (info.GetError().kind != ErrorKind::NotFound) return Refused(info.GetError());
    CreateEmptyDatabase();
    return true;
  }
  if (info.Value().form == DatabaseForm::Encrypted) return LoadEncryptedData(path);
  const FileStamp stamp = StampFile(path);
  auto table = ReadPlainDatabase(path);
  if (!table) return Refused(table.GetError());
  TakeNotesFrom(path, stamp, std::move(table.Value()), false);
  return true;
}

bool SaveDataToFile() {
  EnterOperation("SaveDataToFile");
  StoreState& store = App().Store;
  const DatabaseForm form = store.SaveEncrypted ? DatabaseForm::Encrypted : DatabaseForm::Plain;
  const Status saved =
      WriteDatabase(store.CurrentFilePath, App().Notes, form, store.Password.View());
  if (!saved) return Refused(saved.GetError());
  store.OriginPath = store.CurrentFilePath;
  store.OriginEncrypted = store.SaveEncrypted;
  store.OriginStamp = StampFile(store.CurrentFilePath);
  // The menu shows the history afresh each time it drops down.
  MoveToFront(App().Settings.FileMRU, store.CurrentFilePath);
  store.IsDirty = false;
  SetDirty();
  return true;
}

void CreateEmptyDatabase() {
  EnterOperation("CreateEmptyDatabase");
  ReplaceNotes(NotesTable::Empty());
  SetStatusText("Empty dataBase created ...");
  SetCurrentFilePath(App().ProgramFolder + "NoName.txt");
  App().Store.OriginPath.clear();
  App().Store.OriginEncrypted = false;
  App().Store.OriginStamp = {};
  App().Store.IsDirty = false;
  SetDirty();
}

void ReplaceNotes(NotesTable table) {
  if (App().screen) App().screen->ForgetNotes();
  App().Notes = std::move(table);
}

void RemoveNotes(std::vector<std::size_t> indices) {
  if (App().screen) App().screen->ForgetNotes();
  App().Notes.Remove(std::move(indices));
}

void SetCurrentFilePath(std::string path) {
  App().Store.CurrentFilePath = std::move(path);
  if (App().screen) App().screen->ShowTitle();
}

void SetDirty() {
  EnterOperation("SetDirty");
  if (App().screen) App().screen->ShowDirty(App().Store.IsDirty);
}

void MarkChanged() {
  App().Store.IsDirty = true;
  SetDirty();
}

}  // namespace vellumkit
