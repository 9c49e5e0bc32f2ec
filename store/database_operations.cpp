#include "store/database_operations.h"

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "store/database_file.h"
#include "store/file_commands.h"

namespace vellumkit {

namespace {

constexpr const char* kWrongPasswordText =
    "Wrong password?\r\n\r\nThe notes of this file do not read right with that password.\r\n"
    "Try Again to enter it again, Continue to open the file anyway, or Cancel.";

void ShowProblem(const Error& error) {
  MsgBoxX(QString::fromStdString(error.message), mb::kOk | mb::kIconExclamation, "Vellumkit");
}

// A file that could not be read, or was refused: the user hears why, the notes stay.
bool Refused(const Error& error) {
  if (error.kind == ErrorKind::TooLarge) {
    ShowProblem(error);
  } else {
    ReportUntrappedError(error);
  }
  return false;
}

bool CancelledPassword() {
  App().desktop->Beep();
  CreateEmptyDatabase();
  return true;
}

// Reads an encrypted file, asking again while the password does not fit.
bool LoadEncryptedData(const std::string& path) {
  bool open_anyway = false;
  for (;;) {
    if (!open_anyway && GetPsw("Open File") == 0) return CancelledPassword();
    auto table = ReadEncryptedDatabase(path, App().Store.Password.View(), open_anyway);
    if (table) {
      App().Notes = std::move(table.Value());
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
  auto table = ReadPlainDatabase(path);
  if (!table) return Refused(table.GetError());
  App().Notes = std::move(table.Value());
  return true;
}

bool SaveDataToFile() {
  EnterOperation("SaveDataToFile");
  StoreState& store = App().Store;
  const DatabaseForm form = store.SaveEncrypted ? DatabaseForm::Encrypted : DatabaseForm::Plain;
  const Status saved =
      WriteDatabase(store.CurrentFilePath, App().Notes, form, store.Password.View());
  if (!saved) {
    if (saved.GetError().kind == ErrorKind::PlainFormCannotHold) {
      ShowProblem(saved.GetError());
    } else {
      ReportUntrappedError(saved.GetError());
    }
    return false;
  }
  BuildFileHistory();
  store.IsDirty = false;
  SetDirty();
  return true;
}

void CreateEmptyDatabase() {
  EnterOperation("CreateEmptyDatabase");
  App().Notes = NotesTable::Empty();
  SetStatusText("Empty dataBase created ...");
  App().Store.CurrentFilePath = App().ProgramFolder + "NoName.txt";
  App().Store.IsDirty = false;
  SetDirty();
}

void SetDirty() {
  EnterOperation("SetDirty");
  if (App().mainWindow) App().mainWindow->ShowDirty(App().Store.IsDirty);
}

}  // namespace vellumkit
