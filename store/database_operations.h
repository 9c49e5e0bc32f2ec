#pragma once

namespace vellumkit {

// Replaces the notes with the content of the current file, asking for the password of an
// encrypted one; a missing or damaged file, or a cancelled password, gives an empty
// database. False, with the user told why, when the file could not be read or is far too
// large: then the notes stay as they were.
bool LoadData();

// Writes the notes to the current file in the form the Encrypt switch chooses; the caller
// has asked for the password first. False, with the user told why, when nothing was written.
bool SaveDataToFile();

// An empty database named "NoName.txt" in the program's folder; nothing is written.
void CreateEmptyDatabase();

// Makes the dirty indicator agree with IsDirty.
void SetDirty();

}  // namespace vellumkit
