#pragma once

#include <QString>

#include "base/result.h"
#include "base/window_arithmetic.h"

namespace vellumkit {

class SecretText;
struct AppState;

// The top-left corner that centres a w x h box over the main window.
Point CenterOverMainWindow(const AppState& app, int w, int h);

// A message box placed as a 370 x 170 box centred over the main window; returns the
// identifier of the button pressed.
int MsgBoxX(const AppState& app, const QString& text, unsigned style, const QString& caption);

// The password prompt: caption `title` + " ... Enter password:", `password` as its masked
// initial text. 1 when a password was entered (and stored in `password`), else 0.
int GetPsw(const AppState& app, const QString& title, SecretText& password);
// A new password once more, to catch a typing error: caption `title` + " ... Repeat
// password:", an empty entry. 1 when something was entered (and stored in `repeated`), else 0.
int GetRepeatedPsw(const AppState& app, const QString& title, SecretText& repeated);

// "Select Font": lets the user choose the font of the note list, the tree and the editor.
void SelectMainFont(AppState& app);

// The text of the one report of an unexpected failure, the error's description verbatim.
QString UntrappedErrorText(const Error& error, const std::string& last_operation);
// Shows that report. OK goes on; Cancel ends the process with 255, once the unsaved changes
// are saved or given up as on a close (Cancel there goes on instead).
void ReportUntrappedError(const AppState& app, const Error& error);
// The report of a save that failed. Its Cancel with unsaved changes first says that they
// will be lost and lets the user go back to them; `unsaved` is cleared when they are given
// up, and no save is tried again on the way out.
void ReportFailedSave(const AppState& app, const Error& error, bool& unsaved);

}  // namespace vellumkit
