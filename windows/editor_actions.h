#pragma once

class QWidget;

namespace vellumkit {

class NoteEditor;
class Printer;
struct AppState;

// "Copy" (527, 544): the editor's selection, or all of it, on the clipboard; an empty editor
// leaves an empty text there.
void CopySelection(AppState& app, const NoteEditor& editor);
// "Print" (529, 550): the editor's selection, or all of it, on the default printer; without
// one, the same page saved as a PDF file chosen in a save dialog. A printer that will not
// start the job raises the report of error 68.
void PrintSelection(AppState& app, const NoteEditor& editor, Printer& printer);
// "Open Selection AS URL" (565): the text selected in `field`, handed to the desktop's opener
// when it is an address or an existing file.
void OpenSelectionAsUrl(AppState& app, const QWidget* field);
// "Send Selection As Email" (566): a new message to "mailto:" and exactly the characters
// selected in `field`.
void SendSelectionAsEmail(AppState& app, const QWidget* field);

}  // namespace vellumkit
