#pragma once

namespace vellumkit {

class Desktop;
class NoteEditor;

// "Email" (526): a new message in the user's mail program to the first e-mail address of the
// editor's text; without one, "No email address found ..." in the status bar and a beep.
void SendEmail(const NoteEditor& editor, Desktop& desktop);

}  // namespace vellumkit
