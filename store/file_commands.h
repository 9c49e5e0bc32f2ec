#pragma once

#include <QString>
#include <functional>
#include <string>

class QMenu;

namespace vellumkit {

class Database;
struct AppState;

// The commands on the database file: Open, New, Save, Save As, the file history of the
// "File" menu and Back Up, with the unsaved-changes step they share with the close.
class FileCommands {
 public:
  // `view_all` brings every note into view, as after a file is opened. The history entries
  // go into `file_menu` after its "Back Up" item; choosing one sends its command (576 to 580)
  // through `send_command`.
  FileCommands(AppState& app, Database& database, std::function<void()> view_all, QMenu* file_menu,
               std::function<void(int)> send_command);

  // Open (518): after the unsaved-changes step, a database chosen in the file dialog.
  void OpenDatabase();
  // New (555): after the unsaved-changes step, an empty database named "NoName.txt".
  void NewDatabase();
  // Save (556): the database under the current file, reported in the status bar.
  void SaveDatabase();
  // Save As (557): the database under a name chosen in the file dialog.
  void SaveDataToFileAs();
  // A file-history entry (576 to 580): after the unsaved-changes step, the file it names,
  // when that file still exists.
  void TakeFile(int command);
  // Puts the current file first in the file history and shows the entries whose files exist
  // in the "File" menu (none when the most recent one is gone).
  void BuildFileHistory();
  // Clear File History (574): the five entries are emptied.
  void ClearFileHistory();
  // Back Up (545): a dated copy of the current file, as last saved, in the "backup" folder.
  void BackupDatabase();
  // Reload (F5): the current file read again, as another program left it; unsaved changes
  // here are lost only when the user says so.
  void ReloadDatabase();
  // When the window comes to the front: says in the status bar whether another program has
  // changed the current file since the notes were read from it or saved to it.
  void CheckFileOnDisk();

  // With unsaved changes: AutoSave saves them, otherwise `question` asks whether to. False
  // when the command that asked must stop: Cancel, a cancelled password, a failed save.
  bool UnsavedChangesStep(const QString& question, const QString& caption);
  // Whether the last save tried got as far as writing and failed (a read-only file, a full
  // disk), rather than being cancelled.
  bool LastSaveFailed() const { return m_save_failed; }
  // Says in the status bar when the current file is read-only.
  void TellIfReadOnly();

 private:
  // Every save of the notes under the current file: the password first when the encrypted
  // form is chosen, then the questions that keep a save from replacing what it should not.
  bool SaveCurrentFile();
  // The password of an encrypted save. One that the notes were not opened with or last saved
  // under is typed a second time, and again until both entries agree: a typing error would
  // make the file unopenable. False when a prompt is cancelled.
  bool AskSavePassword();
  // Save As: a file chosen in the dialog, the password asked unless it just was.
  bool ChooseFileAndSave(bool password_asked);
  // Asks before a database that came from a file of either enciphered form is written in the
  // plain form.
  bool SaveInTheFormConfirmed();
  // Makes `path` the current database; a file that cannot be read leaves the old one open.
  void OpenFile(const std::string& path);
  QString DialogStart() const;

  AppState& m_app;
  Database& m_database;
  std::function<void()> m_view_all;
  QMenu* m_file_menu;
  std::function<void(int)> m_send_command;
  bool m_save_failed = false;
};

}  // namespace vellumkit
