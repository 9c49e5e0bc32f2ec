#pragma once

#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "base/secret_text.h"
#include "store/database_form.h"
#include "store/file_stamp.h"
#include "store/journal_disk.h"
#include "store/journal_recorder.h"
#include "store/recovery_journal.h"

namespace vellumkit {

class Database;
struct AppState;

// What is unsaved, kept on disk in the recovery journal of the program's folder (its
// "recovery" folder) so that a crash, a kill or a power cut loses only the last moment: the
// first change after a flush starts the one timer of the program, and within a second of it
// the changes since are sealed into an entry and handed to the journal's own writing thread.
// A save or the user's choice not to save removes the journal; an end the user did not
// choose (a signal) leaves it for the next start, which offers to restore it.
//
// The journal of an enciphered file is enciphered too, under a key derived from the password
// as the strong form derives one, and so is that of a database to be saved enciphered once
// its password is in hand; the journal of a plain file is plain until then, as the file is.
class Recovery {
 public:
  // Within this time of a change it is handed to the disk.
  static constexpr int kFlushDelayMs = 1000;

  // The notes the changes apply to: the file they were read from or saved to, as it was then,
  // or none (then the journal holds every note).
  struct Base {
    bool from_file = false;
    std::string path;
    DatabaseForm form = DatabaseForm::Plain;
    FileStamp stamp;
  };

  Recovery(AppState& app, Database& database);

  TableWatcher& Watcher() { return m_recorder; }
  const std::string& JournalPath() { return Disk().JournalPath(); }
  const std::string& BasePath() { return Disk().BasePath(); }
  const std::string& SavingPath() { return Disk().SavingPath(); }

  // The notes are now those of `base`: the journal of the ones before goes.
  void Rebase(const Base& base);
  // Something unsaved changed that the table does not show (the Encrypt switch).
  void Changed();
  // Hands what is unsaved to the disk now; the timer calls it.
  void Flush();
  // The program ends with unsaved changes nobody chose to give up: they are written, and the
  // journal stays for the next start. Nothing changes it afterwards.
  void KeepForNextStart();
  // The user chose not to save: the journal goes.
  void Discard();
  // The database is about to be saved, once the journal has all that came before; and the
  // save did not complete after all. A save that completed is followed by a Rebase.
  void BeginSave();
  void SaveFailed();
  // Returns once the disk has done everything handed to it.
  void Wait() { Disk().Wait(); }

  // The key of the file just read or written with `password`, kept for the journal.
  void TakeKey(StrongKey key, std::string_view password);
  // A key for the journal from `password`: the one kept when it was derived from the same
  // password with `parameters` (or, with no parameters, any), else derived now.
  std::optional<StrongKey> KeyFor(std::string_view password,
                                  const std::optional<KdfParameters>& parameters);

  // Goes on with the journal on disk after a restore: its first `entries` entries, which end
  // at `size`, were replayed over `base`.
  void Adopt(const JournalHeader& header, std::optional<StrongKey> key, const Base& base,
             std::uint64_t entries, std::uint64_t size, std::optional<bool> encrypt_switch);
  // Leaves the journal on disk alone for this run: it could not be set aside, and no later
  // journal may take its place.
  void LeaveAlone() { m_left_alone = true; }

 private:
  JournalDisk& Disk();
  // The writer of a journal that may take the next entry, made (and its header written)
  // when there is none; null while nothing may be written yet.
  JournalWriter* WriterForNextEntry(std::string& header);
  void NoteDiskFailure();

  AppState& m_app;
  Database& m_database;
  JournalRecorder m_recorder;
  std::unique_ptr<JournalDisk> m_disk;
  QTimer m_timer;
  Base m_base;
  std::optional<JournalWriter> m_writer;
  std::unique_ptr<JournalKey> m_journal_key;  // the writer's
  std::optional<StrongKey> m_key;
  SecretText m_key_password;
  std::optional<bool> m_written_switch;
  bool m_kept = false;
  bool m_left_alone = false;
};

}  // namespace vellumkit
