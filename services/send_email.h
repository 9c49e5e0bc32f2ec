#pragma once

namespace vellumkit {

class NoteEditor;
struct AppState;

// "Email" (526): a new message in the user's mail program to the first e-mail address of the
// editor's text; without one, "No email address found ..." in the status bar and a beep.
void SendEmail(AppState& app, const NoteEditor& editor);

}  // namespace vellumkit
