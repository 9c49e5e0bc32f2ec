#pragma once

#include <QString>

#include "shell/window_arithmetic.h"
#include "store/result.h"

namespace vellumkit {

// The top-left corner that centres a w x h box over the main window.
Point CenterOverMainWindow(int w, int h);

// A message box placed as a 370 x 170 box centred over the main window; returns the
// identifier of the button pressed.
int MsgBoxX(const QString& text, unsigned style, const QString& caption);

// The password prompt: caption `title` + " ... Enter password:", the current password as
// its masked initial text. 1 when a password was entered (and stored), else 0.
int GetPsw(const QString& title);

// "Select Font": lets the user choose the font of the note list, the tree and the editor.
void SelectMainFont();

// The text of the one report of an unexpected failure, the error's description verbatim.
QString UntrappedErrorText(const Error& error, const std::string& last_operation);
// Shows that report. OK goes on; Cancel ends the process with 255, once the unsaved changes
// are saved or given up as on a close (Cancel there goes on instead).
void ReportUntrappedError(const Error& error);

}  // namespace vellumkit
