#pragma once

namespace vellumkit {

// Replaces the notes with the content of the current file, asking for the password of an
// encrypted one; a missing, damaged or refused file gives an empty database.
void LoadData();

// Writes the notes to the current file in the form the Encrypt switch chooses; the caller
// has asked for the password first. False, with the user told why, when nothing was written.
bool SaveDataToFile();

// An empty database named "NoName.txt" in the program's folder; nothing is written.
void CreateEmptyDatabase();

// Makes the dirty indicator agree with IsDirty.
void SetDirty();

}  // namespace vellumkit
