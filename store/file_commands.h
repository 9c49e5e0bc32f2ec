#pragma once

namespace vellumkit {

// Open (518): after the unsaved-changes step, a database chosen in the file dialog.
void OpenDatabase();
// New (555): after the unsaved-changes step, an empty database named "NoName.txt".
void NewDatabase();
// Save (556): the password first when the encrypted form is chosen, then the database
// under the current file, reported in the status bar.
void SaveDatabase();
// Save As (557): the database under a name chosen in the file dialog.
void SaveDataToFileAs();
// A file-history entry (576 to 580): after the unsaved-changes step, the file it names,
// when that file still exists.
void TakeFile(int command);
// Puts the current file first in the file history and shows the entries whose files exist
// in the "File" menu (none when the most recent one is gone).
void BuildFileHistory();
// Back Up (545): a dated copy of the current file, as last saved, in the "backup" folder.
void BackupDatabase();

}  // namespace vellumkit
