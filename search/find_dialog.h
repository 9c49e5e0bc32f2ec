#pragma once

namespace vellumkit {

struct AppSettings;

// Opens the find dialog, unless it is open already.
void DisplayFind();
// Closes the find dialog when it is open (the Esc key of the main window).
void EndFindDialog();
bool FindDialogOpen();

// While the dialog is open its boxes decide: case, whole words and the search mode.
void TakeOptionsFromFindDialog(AppSettings& settings);
// Selects the mode button of `mode` when the dialog is open.
void ShowSearchModeInFindDialog(int mode);

}  // namespace vellumkit
