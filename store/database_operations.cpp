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
// Nothing of a strong file can be read without its password, so there is no "anyway".
constexpr const char* kStrongWrongPasswordText =
    "Wrong password?\r\n\r\nThis file does not open with that password.\r\n"
    "Try Again to enter it again, or Cancel.";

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
                   DatabaseForm form) {
  ReplaceNotes(std::move(table));
  App().Store.OriginPath = path;
  App().Store.OriginForm = form;
  App().Store.OriginStamp = stamp;
}

// Asks what to do about a password that does not fit: try again (true), or cancel. The
// classic cipher may also open the file anyway, with whatever that password gives.
bool TryAgain(DatabaseForm form, bool& open_anyway) {
  if (form == DatabaseForm::Strong) {
    return MsgBoxX(kStrongWrongPasswordText, mb::kTryAgainCancel | mb::kIconQuestion,
                   "Open File") == mb::kIdTryAgain;
  }
  const int answer =
      MsgBoxX(kWrongPasswordText, mb::kCancelTryContinue | mb::kIconQuestion, "Open File");
  open_anyway = answer == mb::kIdContinue;
  return answer != mb::kIdCancel;
}

// Reads a file of either enciphered form, asking again while the password does not fit.
bool LoadEncryptedData(const std::string& path, DatabaseForm form, std::uint64_t size) {
  if (const std::optional<Error> damage = DamageSeenWithoutPassword(path, form, size)) {
    CreateEmptyDatabase();
    ShowProblem(*damage);
    return true;
  }
  FileStamp stamp = StatFile(path);
  bool open_anyway = false;
  for (;;) {
    if (!open_anyway && GetPsw("Open File") == 0) return CancelledPassword();
    auto table = ReadDatabase(path, form, App().Store.Password.View(), open_anyway, &stamp.hash);
    if (table) {
      TakeNotesFrom(path, stamp, std::move(table.Value()), form);
      return true;
    }
    const Error& error = table.GetError();
    if (error.kind == ErrorKind::WrongPassword) {
      if (!TryAgain(form, open_anyway)) return CancelledPassword();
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
  const DatabaseForm form = info.Value().form;
  if (IsEncrypted(form)) return LoadEncryptedData(path, form, info.Value().size);
  // Taken before the file is read, so that a change made meanwhile shows later; the hash is
  // that of the bytes read.
  FileStamp stamp = StatFile(path);
  PlainLoadReport report;
  auto table = ReadPlainDatabase(path, &report, &stamp.hash);
  if (!table) return Refused(table.GetError());
  TakeNotesFrom(path, stamp, std::move(table.Value()), form);
  if (report.cut_fields > 0) {
    // A text file that is no database (or one edited by hand past its fields): a save would
    // not give it back, so it is not replaced without a question.
    App().Store.OriginPath.clear();
    MsgBoxX(QString::fromStdString("\"" + path + "\" is not laid out as a Vellumkit database: " +
                                   std::to_string(report.cut_fields) +
                                   " of its lines are longer than the fields of a note and were "
                                   "cut, so saving it would lose their ends. The file stays as it "
                                   "is unless you choose to save over it."),
            mb::kOk | mb::kIconExclamation, "Vellumkit");
  }
  return true;
}

DatabaseForm SaveForm() {
  if (!App().Store.SaveEncrypted) return DatabaseForm::Plain;
  // Anything but a plain "off" in the settings keeps the strong form.
  return App().Settings.StrongEncryption != 0 ? DatabaseForm::Strong : DatabaseForm::Encrypted;
}

QString CipherChangeNote() {
  const StoreState& store = App().Store;
  const QString name = QString::fromStdString(
      store.CurrentFilePath.substr(store.CurrentFilePath.find_last_of('/') + 1));
  if (store.OriginForm == DatabaseForm::Strong) {
    return name + " now uses strong encryption; versions of Vellumkit without it cannot open it.";
  }
  return name + " now uses the classic cipher, which protects it only weakly.";
}

bool SaveDataToFile() {
  EnterOperation("SaveDataToFile");
  StoreState& store = App().Store;
  const DatabaseForm form = SaveForm();
  std::uint64_t written_hash = 0;
  const Status saved =
      WriteDatabase(store.CurrentFilePath, App().Notes, form, store.Password.View(), &written_hash);
  if (!saved) return Refused(saved.GetError());
  // Only a change between the two ciphers goes unseen: the Encrypt button shows the rest.
  store.SaveChangedCipher = store.OriginPath == store.CurrentFilePath &&
                            IsEncrypted(store.OriginForm) && IsEncrypted(form) &&
                            store.OriginForm != form;
  store.OriginPath = store.CurrentFilePath;
  store.OriginForm = form;
  store.OriginStamp = StatFile(store.CurrentFilePath);
  store.OriginStamp.hash = written_hash;
  if (store.SaveChangedCipher) SetStatusText(CipherChangeNote());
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
  App().Store.OriginForm = DatabaseForm::Plain;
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
