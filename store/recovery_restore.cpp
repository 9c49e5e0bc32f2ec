#include "store/recovery_restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "base/app_state.h"
#include "base/atomic_file.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/screen.h"
#include "store/database_operations.h"
#include "store/file_history.h"
#include "store/recovery_files.h"
#include "store/recovery_journal.h"

namespace vellumkit {

namespace {

namespace fs = std::filesystem;

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string EndedAt(std::int64_t modified_ns) {
  const std::time_t seconds = static_cast<std::time_t>(modified_ns / 1'000'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return FormatSaveTime(local);
}

// The recovery data the last run left, as the program found it.
struct Found : RecoveryData {
  std::string ended;  // when it was last written
  std::string database;
};

// Moves the journal, with its base's second name, into the backup folder; with `copy` it
// stays where it is too. The new name, or why there is none.
Result<std::string> SetAside(AppState& app, Recovery& recovery, const std::string& database,
                             bool copy) {
  const fs::path folder = fs::path(app.ProgramFolder) / "backup";
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string name = BackupFileName(app.desktop->Now(), database) + ".recovery";
  std::string target = (folder / name).string();
  for (int n = 2; fs::exists(target, error) || fs::exists(target + ".base", error); ++n) {
    target = (folder / (name + "." + std::to_string(n))).string();
  }
  const std::string& journal = recovery.JournalPath();
  if (copy || ::rename(journal.c_str(), target.c_str()) != 0) {
    if (Status copied = CopyFileAtomically(journal, target, app.FileCalls); !copied)
      return copied.GetError();
    if (!copy) ::unlink(journal.c_str());
  }
  // The base goes with it: the changes mean nothing without the notes they were made to.
  const std::string& base = recovery.BasePath();
  if (copy) {
    (void)::link(base.c_str(), (target + ".base").c_str());
  } else {
    (void)::rename(base.c_str(), (target + ".base").c_str());
  }
  return target;
}

// Sets the recovery data aside, in a box that says why when `why` is given. When it cannot
// be moved it stays, and this run writes none in its place.
void SetAsideAndTell(AppState& app, Database& database, const std::string& name,
                     const QString& why) {
  Recovery& recovery = database.RecoveryData();
  auto moved = SetAside(app, recovery, name, false);
  QString text = why;
  if (moved) {
    if (text.isEmpty()) return;
    text += "\r\n\r\nThe recovery data was set aside as " + Text(moved.Value()) + ".";
  } else {
    recovery.LeaveAlone();
    if (!text.isEmpty()) text += "\r\n\r\n";
    text += "The recovery data could not be set aside (" + Text(moved.GetError().message) +
            ") and stays in " + Text(recovery.JournalPath()) +
            "; until it is moved, no changes of this run are kept there.";
  }
  MsgBoxX(app, text, mb::kOk | mb::kIconExclamation, "Restore");
}

// The key the journal was sealed with: from the password the file was just opened with, or
// from one the user gives. Nothing when the user gives up.
std::optional<StrongKey> AskForTheKey(AppState& app, Database& database, const Found& found) {
  Recovery& recovery = database.RecoveryData();
  const KdfParameters& parameters = found.opened.header.kdf;
  const auto fits = [&](const std::optional<StrongKey>& key) {
    return key && CheckJournalKey(found.journal, found.opened, JournalKey(*key)).Ok();
  };
  SecretText& password = database.Store.Password;
  if (!password.Empty()) {
    std::optional<StrongKey> key = recovery.KeyFor(password.View(), parameters);
    if (fits(key)) return key;
  }
  SecretText typed;
  for (;;) {
    if (GetPsw(app, "Restore", typed) == 0) return std::nullopt;
    std::optional<StrongKey> key = recovery.KeyFor(typed.View(), parameters);
    if (fits(key)) {
      // The changes were made under this password; the next save asks with it.
      password.Assign(typed.View());
      return key;
    }
    if (MsgBoxX(app,
                "Wrong password?\r\n\r\nThe recovery data does not open with that password.\r\n"
                "Try Again to enter it again, or Cancel.",
                mb::kTryAgainCancel | mb::kIconQuestion, "Restore") != mb::kIdTryAgain) {
      return std::nullopt;
    }
  }
}

// Replays the journal over the notes of `source` (the file, or its base's second name; none
// for a journal of every note). False when nothing was restored: the user has been told,
// and the notes are then those of the current file.
bool Restore(AppState& app, Database& database, const Found& found, const std::string& source) {
  const JournalHeader& header = found.opened.header;
  StoreState& store = database.Store;
  const auto give_up = [&](const QString& why) {
    SetAsideAndTell(app, database, found.database, why);
    // The notes in memory are those of the current file, or what its load left instead.
    if (source == database.RecoveryData().BasePath()) return database.LoadData();
    return true;
  };
  database.SetCurrentFilePath(found.database);
  NotesTable table;
  if (header.from_file) {
    if (!database.LoadFrom(source)) {
      // Told why already; the start-up goes on as after any file that cannot be read.
      SetAsideAndTell(app, database, found.database, {});
      return false;
    }
    if (store.CurrentFilePath != found.database ||
        store.OriginStamp.size != header.file_stamp.size ||
        store.OriginStamp.hash != header.file_stamp.hash) {
      return give_up("The notes the changes were made to could not be opened as they were.");
    }
    table = NotesTable(database.Notes);
  }
  std::optional<StrongKey> key;
  if (header.enciphered && !(key = AskForTheKey(app, database, found))) {
    return give_up("The changes were not restored.");
  }
  const std::optional<JournalKey> journal_key =
      key ? std::optional<JournalKey>(std::in_place, *key) : std::nullopt;
  auto replayed =
      ReplayJournal(found.journal, found.opened, journal_key ? &*journal_key : nullptr, table);
  if (!replayed) return give_up(Text(replayed.GetError().message));
  const JournalReplay& replay = replayed.Value();
  if (replay.entries == 0) {
    return give_up("The recovery data is damaged: it holds no change that can be restored.");
  }
  QString damage;
  if (replay.stop == JournalReplay::Stop::kDamaged) {
    auto copied = SetAside(app, database.RecoveryData(), found.database, true);
    damage = "Part of the recovery data is damaged (" + Text(replay.damage) +
             "): only the changes before it were restored. " +
             (copied ? "The whole recovery data was copied to " + Text(copied.Value()) + "."
                     : "It could not be copied aside: " + Text(copied.GetError().message));
  }
  database.ReplaceNotes(std::move(table));
  if (!header.from_file) {
    store.OriginPath.clear();
    store.OriginForm = DatabaseForm::Plain;
    store.OriginStamp = {};
  } else if (source != found.database) {
    // As the changes knew the file: a save sees that it was changed since, and asks.
    store.OriginPath = found.database;
    store.OriginForm = header.file_form;
    store.OriginStamp = header.file_stamp;
  }
  if (replay.encrypt_switch) store.SaveEncrypted = *replay.encrypt_switch;
  store.IsDirty = true;
  database.SetDirty();
  if (app.screen) app.screen->ShowOptions();
  database.RecoveryData().Adopt(
      header, std::move(key),
      {header.from_file, found.database, header.file_form, header.file_stamp}, replay.entries,
      replay.end, replay.encrypt_switch);
  if (!damage.isEmpty()) MsgBoxX(app, damage, mb::kOk | mb::kIconExclamation, "Restore");
  return true;
}

}  // namespace

bool RestoreOrLoadData(AppState& app, Database& database) {
  Recovery& recovery = database.RecoveryData();
  const std::string& journal = recovery.JournalPath();
  struct stat journal_info {};
  // A journal a save had marked: the run ended during the save, or just after it.
  bool saving = false;
  if (::lstat(journal.c_str(), &journal_info) != 0) {
    if (::lstat(recovery.SavingPath().c_str(), &journal_info) != 0) return database.LoadData();
    saving = ::rename(recovery.SavingPath().c_str(), journal.c_str()) == 0;
    if (!saving) {
      recovery.LeaveAlone();
      return database.LoadData();
    }
  }
  EnterOperation(app, "RestoreOrLoadData");

  auto read = ReadRecoveryData(journal);
  if (!read) {
    SetAsideAndTell(app, database, "unknown",
                    "Vellumkit found recovery data of an earlier run that it cannot read: " +
                        Text(read.GetError().message));
    return database.LoadData();
  }
  Found found;
  static_cast<RecoveryData&>(found) = std::move(read.Value());
  found.database = found.opened.header.database_path;
  found.ended = EndedAt(found.written_ns);
  const QString name = Text(found.database);

  // That save was complete: the file holds every change of the journal.
  if (saving && FileIsNewer(found)) {
    SetAsideAndTell(app, database, found.database, {});
    return database.LoadData();
  }
  bool changed_since = false;
  const std::optional<std::string> source = BaseSource(found, recovery.BasePath(), changed_since);
  if (!source) {
    SetAsideAndTell(app, database, found.database,
                    "Vellumkit ended on " + Text(found.ended) + " without saving changes to " +
                        name +
                        ", but the file was changed since and the notes those changes were "
                        "made to are gone: they cannot be restored.");
    return database.LoadData();
  }
  QString question = "Vellumkit ended on " + Text(found.ended) + " without saving changes to " +
                     name + ". Restore them?";
  if (changed_since) {
    question += "\r\n\r\n" + name +
                " was changed since by another program. Yes shows the notes as they were then, "
                "with the changes; a save asks before it replaces the file.";
  }
  if (MsgBoxX(app, question, mb::kYesNo | mb::kIconQuestion, "Restore") != mb::kIdYes) {
    SetAsideAndTell(app, database, found.database, {});
    return database.LoadData();
  }
  return Restore(app, database, found, *source);
}

}  // namespace vellumkit
