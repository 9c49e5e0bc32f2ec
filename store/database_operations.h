#pragma once

#include <QString>
#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "store/database_form.h"
#include "store/file_stamp.h"
#include "store/loaded_database.h"
#include "store/notes_table.h"
#include "store/plain_form.h"
#include "store/recovery.h"

namespace vellumkit {

struct AppState;
struct Error;

// The open database: its notes, the store's state, and the operations that load, save and
// replace them in the program. The main window owns the program's one.
class Database {
 public:
  explicit Database(AppState& app);
  // Waits for a read ahead that is still going on.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Begins reading the plain database at `path` on a thread of its own while the window is
  // made: the next LoadData of that same file, unchanged since, takes what it read instead of
  // reading it again. Nothing the user sees moves: every question and message stays LoadData's.
  void ReadAhead(const std::string& path);

  // Replaced or shrunk only through ReplaceNotes and RemoveNotes, which first make the views
  // let go of the old rows.
  NotesTable Notes = NotesTable::Empty();
  StoreState Store;

  // Replaces the notes with the content of the current file, asking for the password of an
  // encrypted one; a missing or damaged file, or a cancelled password, gives an empty
  // database. False, with the user told why, when the file could not be read or is far too
  // large: then the notes stay as they were.
  bool LoadData();
  // The same with the notes of the file at `path`, which need not be the current file.
  bool LoadFrom(const std::string& path);

  // The form that a save writes: plain, or enciphered when the Encrypt switch is on, in the
  // strong form unless the Strong Encryption switch is off.
  DatabaseForm SaveForm() const;

  // Writes the notes to the current file in the form SaveForm chooses; the caller has asked
  // for the password first and settled whether the file may be replaced. False, with the user
  // told why, when nothing was written. A save that turns the file from one cipher to the
  // other, or from an older version of the strong form to the current one, says so in the
  // status bar (FormChangeNote) and sets Store.SaveChangedForm.
  bool SaveDataToFile();
  // "notes.txt now uses strong encryption; ...": what the last save changed.
  QString FormChangeNote() const;

  // Turns the text of every note into UTF-8 (RecodeNotes), so that the database holds any
  // character from now on. ErrorKind::CodePageCannotHold, naming the notes that would no
  // longer fit, when it cannot: then nothing changed.
  Status HoldUnicode();
  // "notes.txt now holds Unicode text; ...": what the status bar says once it does.
  QString UnicodeNote() const;

  // An empty database named "NoName.txt" in the program's folder; nothing is written.
  void CreateEmptyDatabase();

  // The only ways to give the program other notes or fewer of them: the views let go of the
  // old rows first, so that nothing shown can read a note that is gone.
  void ReplaceNotes(NotesTable table);
  void RemoveNotes(std::vector<std::size_t> indices);

  // Names the database that loads and saves use; the title follows.
  void SetCurrentFilePath(std::string path);

  // Makes the dirty indicator agree with IsDirty.
  void SetDirty();
  // The notes changed: IsDirty, and the indicator with it.
  void MarkChanged();

  // The recovery journal of the unsaved changes.
  Recovery& RecoveryData() { return m_recovery; }

 private:
  // Reads a file of either enciphered form, asking again while the password does not fit.
  bool LoadEncryptedData(const std::string& path, DatabaseForm form);
  bool CancelledPassword();
  // A damaged file opens as an empty database under another name, so that nothing but an
  // explicit save can ever write over it.
  bool OpenedDamaged(const Error& damage);
  // `stamp` was taken before the file was read: a change made while it was read shows later.
  void TakeNotesFrom(const std::string& path, const FileStamp& stamp, LoadedDatabase loaded,
                     DatabaseForm form);

  // What a read ahead gave for the file at `path`, as the file was then.
  struct ReadAheadResult {
    std::string path;
    FileStamp stamp;
    PlainLoadReport report;
    Result<NotesTable> table;
  };
  // The read ahead of the plain file at `path` when it is done and the file is as it was;
  // nothing otherwise. Either way the read ahead is over.
  std::optional<ReadAheadResult> TakeReadAhead(const std::string& path);

  AppState& m_app;
  Recovery m_recovery;
  std::future<ReadAheadResult> m_read_ahead;
};

}  // namespace vellumkit
