#include "store/database_operations.h"

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/screen.h"
#include "store/database_file.h"
#include "store/file_history.h"
#include "store/note_recoding.h"

namespace vellumkit {

namespace {

constexpr const char* kWrongPasswordText =
    "Wrong password?\r\n\r\nThe notes of this file do not read right with that password.\r\n"
    "Try Again to enter it again, Continue to open the file anyway, or Cancel.";
// Nothing of a strong file can be read without its password, so there is no "anyway".
constexpr const char* kStrongWrongPasswordText =
    "Wrong password?\r\n\r\nThis file does not open with that password.\r\n"
    "Try Again to enter it again, or Cancel.";

void ShowProblem(const AppState& app, const Error& error) {
  MsgBoxX(app, QString::fromStdString(error.message), mb::kOk | mb::kIconExclamation, "Vellumkit");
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

void Report(const AppState& app, const Error& error) {
  if (IsExpected(error.kind)) {
    ShowProblem(app, error);
  } else {
    ReportUntrappedError(app, error);
  }
}

// A file that could not be read, or was refused: the user hears why, the notes stay.
bool Refused(const AppState& app, const Error& error) {
  Report(app, error);
  return false;
}

// Asks what to do about a password that does not fit: try again (true), or cancel. The
// classic cipher may also open the file anyway, with whatever that password gives.
bool TryAgain(const AppState& app, DatabaseForm form, bool& open_anyway) {
  if (form == DatabaseForm::Strong) {
    return MsgBoxX(app, kStrongWrongPasswordText, mb::kTryAgainCancel | mb::kIconQuestion,
                   "Open File") == mb::kIdTryAgain;
  }
  const int answer =
      MsgBoxX(app, kWrongPasswordText, mb::kCancelTryContinue | mb::kIconQuestion, "Open File");
  open_anyway = answer == mb::kIdContinue;
  return answer != mb::kIdCancel;
}

// The version of its form that a save writes.
int VersionWritten(DatabaseForm form) { return form == DatabaseForm::Strong ? kStrongVersion : 1; }

}  // namespace

Database::Database(AppState& app) : m_app(app), m_recovery(app, *this) {
  Notes.Watch(&m_recovery.Watcher());
}

bool Database::CancelledPassword() {
  m_app.desktop->Beep();
  CreateEmptyDatabase();
  return true;
}

void Database::TakeNotesFrom(const std::string& path, const FileStamp& stamp, LoadedDatabase loaded,
                             DatabaseForm form) {
  ReplaceNotes(std::move(loaded.notes));
  Store.OriginPath = path;
  Store.OriginForm = form;
  Store.OriginVersion = loaded.version;
  Store.OriginStamp = stamp;
  m_recovery.Rebase({true, path, form, stamp});
  Store.ConfirmedPassword = SecretText(IsEncrypted(form) ? Store.Password.View() : "");
}

bool Database::OpenedDamaged(const Error& damage) {
  CreateEmptyDatabase();
  ShowProblem(m_app, damage);
  return true;
}

bool Database::LoadEncryptedData(const std::string& path, DatabaseForm form) {
  FileStamp stamp = StatFile(path);
  bool open_anyway = false;
  for (;;) {
    if (!open_anyway && GetPsw(m_app, "Open File", Store.Password) == 0) {
      return CancelledPassword();
    }
    // The strong form's key is kept for the journal of the changes.
    std::optional<StrongKey> key;
    const StrongKeySource derive = KeyOfPassword(Store.Password.View());
    auto loaded = form == DatabaseForm::Strong
                      ? ReadStrongDatabase(
                            path,
                            [&](const KdfParameters& parameters) {
                              auto derived = derive(parameters);
                              if (derived) key.emplace(derived.Value().Copy());
                              return derived;
                            },
                            &stamp.hash, m_app.FitsInMemory)
                      : ReadDatabase(path, form, Store.Password.View(), open_anyway, &stamp.hash,
                                     m_app.FitsInMemory);
    if (loaded) {
      TakeNotesFrom(path, stamp, std::move(loaded.Value()), form);
      if (key) m_recovery.TakeKey(std::move(*key), Store.Password.View());
      return true;
    }
    const Error& error = loaded.GetError();
    if (error.kind == ErrorKind::WrongPassword) {
      if (!TryAgain(m_app, form, open_anyway)) return CancelledPassword();
      continue;
    }
    if (error.kind != ErrorKind::Damaged) return Refused(m_app, error);
    return OpenedDamaged(error);
  }
}

Database::~Database() {
  if (m_read_ahead.valid()) m_read_ahead.wait();
}

void Database::ReadAhead(const std::string& path) {
  auto info = ProbeDatabaseFile(path);
  if (!info || info.Value().form != DatabaseForm::Plain) return;
  m_read_ahead = std::async(std::launch::async, [path, fits_in_memory = m_app.FitsInMemory] {
    // Taken before the file is read, as LoadData takes it.
    ReadAheadResult read{path, StatFile(path), {}, Error{ErrorKind::ReadFailed, ""}};
    read.table = ReadPlainDatabase(path, &read.report, &read.stamp.hash, fits_in_memory);
    return read;
  });
}

std::optional<Database::ReadAheadResult> Database::TakeReadAhead(const std::string& path) {
  if (!m_read_ahead.valid()) return std::nullopt;
  ReadAheadResult read = m_read_ahead.get();
  if (read.path != path || !read.table) return std::nullopt;
  // The file must be the one that was read: the same file, size and time of change.
  FileStamp now = StatFile(path);
  now.hash = read.stamp.hash;
  if (now != read.stamp) return std::nullopt;
  return read;
}

bool Database::LoadData() { return LoadFrom(Store.CurrentFilePath); }

bool Database::LoadFrom(const std::string& path) {
  EnterOperation(m_app, "LoadData");
  auto info = ProbeDatabaseFile(path);
  if (!info) {
    switch (info.GetError().kind) {
      case ErrorKind::NotFound:
        CreateEmptyDatabase();
        return true;
      case ErrorKind::Damaged:
        return OpenedDamaged(info.GetError());
      default:
        return Refused(m_app, info.GetError());
    }
  }
  const DatabaseForm form = info.Value().form;
  if (IsEncrypted(form)) return LoadEncryptedData(path, form);
  // Taken before the file is read, so that a change made meanwhile shows later; the hash is
  // that of the bytes read.
  std::optional<ReadAheadResult> ahead = TakeReadAhead(path);
  FileStamp stamp = ahead ? ahead->stamp : StatFile(path);
  PlainLoadReport report = ahead ? ahead->report : PlainLoadReport{};
  auto table = ahead ? std::move(ahead->table)
                     : ReadPlainDatabase(path, &report, &stamp.hash, m_app.FitsInMemory);
  if (!table) return Refused(m_app, table.GetError());
  TakeNotesFrom(path, stamp, {std::move(table.Value())}, form);
  if (const std::optional<Error> problem = PlainLayoutProblem(path, report)) {
    // A text file that is no database (or one edited by hand past its fields): a save would
    // not give it back, so it is not replaced without a question.
    Store.OriginPath.clear();
    MsgBoxX(m_app,
            QString::fromStdString(problem->message +
                                   " The file stays as it is unless you choose to save over it."),
            mb::kOk | mb::kIconExclamation, "Vellumkit");
  }
  return true;
}

DatabaseForm Database::SaveForm() const {
  if (!Store.SaveEncrypted) return DatabaseForm::Plain;
  // Anything but a plain "off" in the settings keeps the strong form.
  return m_app.Settings.StrongEncryption != 0 ? DatabaseForm::Strong : DatabaseForm::Encrypted;
}

namespace {

QString FileNameOf(const std::string& path) {
  return QString::fromStdString(path.substr(path.find_last_of('/') + 1));
}

}  // namespace

Status Database::HoldUnicode() {
  EnterOperation(m_app, "HoldUnicode");
  if (Status recoded = RecodeNotes(Notes, CodePage::Utf8); !recoded) return recoded;
  MarkChanged();
  return Success();
}

QString Database::UnicodeNote() const {
  return FileNameOf(Store.CurrentFilePath) +
         " now holds Unicode text; older versions of Vellumkit show it garbled.";
}

QString Database::FormChangeNote() const {
  const QString name = FileNameOf(Store.CurrentFilePath);
  if (Store.SaveChangedForm == FormChange::Version) {
    return name + QString(
                      " now uses version %1 of strong encryption; versions of Vellumkit that "
                      "know only version %2 cannot open it.")
                      .arg(kStrongVersion)
                      .arg(kStrongVersion - 1);
  }
  if (Store.OriginForm == DatabaseForm::Strong) {
    return name + " now uses strong encryption; versions of Vellumkit without it cannot open it.";
  }
  return name + " now uses the classic cipher, which protects it only weakly.";
}

bool Database::SaveDataToFile() {
  EnterOperation(m_app, "SaveDataToFile");
  const DatabaseForm form = SaveForm();
  std::uint64_t written_hash = 0;
  std::optional<StrongKey> key;
  // A journal found after a crash under the name of a save, older than its file, is one whose
  // changes the file holds.
  m_recovery.BeginSave();
  const Status saved = WriteDatabase(Store.CurrentFilePath, Notes, form, Store.Password.View(),
                                     &written_hash, &key, m_app.FileCalls);
  if (!saved) {
    // Before the report, whose Cancel may end the program.
    m_recovery.SaveFailed();
    if (IsExpected(saved.GetError().kind)) {
      ShowProblem(m_app, saved.GetError());
    } else {
      ReportFailedSave(m_app, saved.GetError(), Store.IsDirty);
    }
    return false;
  }
  // Only a change between the enciphered forms goes unseen: the Encrypt button shows the rest.
  Store.SaveChangedForm = FormChange::None;
  if (Store.OriginPath == Store.CurrentFilePath && IsEncrypted(Store.OriginForm) &&
      IsEncrypted(form)) {
    if (Store.OriginForm != form) {
      Store.SaveChangedForm = FormChange::Cipher;
    } else if (Store.OriginVersion != VersionWritten(form)) {
      Store.SaveChangedForm = FormChange::Version;
    }
  }
  Store.OriginPath = Store.CurrentFilePath;
  Store.OriginForm = form;
  Store.OriginVersion = VersionWritten(form);
  Store.OriginStamp = StatFile(Store.CurrentFilePath);
  Store.OriginStamp.hash = written_hash;
  m_recovery.Rebase({true, Store.CurrentFilePath, form, Store.OriginStamp});
  if (key) m_recovery.TakeKey(std::move(*key), Store.Password.View());
  Store.ConfirmedPassword = SecretText(IsEncrypted(form) ? Store.Password.View() : "");
  if (Store.SaveChangedForm != FormChange::None) SetStatusText(m_app, FormChangeNote());
  // The menu shows the history afresh each time it drops down.
  MoveToFront(m_app.Settings.FileMRU, Store.CurrentFilePath);
  Store.IsDirty = false;
  SetDirty();
  return true;
}

void Database::CreateEmptyDatabase() {
  EnterOperation(m_app, "CreateEmptyDatabase");
  ReplaceNotes(NotesTable::Empty());
  SetStatusText(m_app, "Empty dataBase created ...");
  SetCurrentFilePath(m_app.ProgramFolder + "NoName.txt");
  Store.OriginPath.clear();
  Store.OriginForm = DatabaseForm::Plain;
  Store.OriginVersion = 1;
  Store.OriginStamp = {};
  Store.ConfirmedPassword = SecretText();
  Store.IsDirty = false;
  SetDirty();
}

void Database::ReplaceNotes(NotesTable table) {
  if (m_app.screen) m_app.screen->ForgetNotes();
  Notes = std::move(table);
  // Notes that come from no file: a journal of them holds them all.
  m_recovery.Rebase({});
}

void Database::RemoveNotes(std::vector<std::size_t> indices) {
  if (m_app.screen) m_app.screen->ForgetNotes();
  Notes.Remove(std::move(indices));
}

void Database::SetCurrentFilePath(std::string path) {
  Store.CurrentFilePath = std::move(path);
  if (m_app.screen) m_app.screen->ShowTitle();
}

void Database::SetDirty() {
  EnterOperation(m_app, "SetDirty");
  if (m_app.screen) m_app.screen->ShowDirty(Store.IsDirty);
}

void Database::MarkChanged() {
  Store.IsDirty = true;
  SetDirty();
  m_recovery.Changed();
}

}  // namespace vellumkit
