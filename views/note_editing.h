#pragma once

namespace vellumkit {

// Shows the current note in the editor as name, category and body; with no current note
// the editor is empty and takes no typing.
void LoadText();
// Writes the editor's text into the current note, after every change the user makes.
void ApplyChanges();
// Appends a new note in the current note's category and makes it the current note.
void AddNewRecord();
// Deletes the ticked notes and the current one, after the optional question.
void DeleteChecked();
// Describes the current note in the status bar.
void ShowSelection();

}  // namespace vellumkit
