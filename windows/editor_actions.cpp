#include "windows/editor_actions.h"

#include <QDir>
#include <QPlainTextEdit>
#include <cerrno>
#include <string>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/edit_commands.h"
#include "base/message_boxes.h"
#include "base/text_conversion.h"
#include "services/desktop_opener.h"
#include "services/mail_address.h"
#include "views/note_editor.h"
#include "windows/printer.h"

namespace vellumkit {

namespace {

constexpr int kDeviceUnavailable = 68;

// The editor's selected text, or its whole text when nothing is selected: what "Copy" and
// "Print" take. Database text, lines ending in CR LF.
std::string SelectionOrAll(const NoteEditor& editor) {
  const QString selected = SelectedText(editor.Widget());
  return selected.isEmpty() ? editor.Text() : ToDatabaseText(selected, editor.TextCodePage());
}

void SavePageAsPdf(AppState& app, const std::string& page, CodePage code_page, Printer& printer) {
  SetStatusText(app, "No printer is set up: the page can be saved as a PDF file instead.");
  const QString path = app.desktop->ChooseFileToSave("Save Page As PDF", "PDF (*.pdf)",
                                                     QDir::homePath() + "/Vellumkit.pdf", "pdf");
  if (path.isEmpty()) return SetStatusText(app, "Nothing printed: no printer is set up.");
  if (printer.SaveFirstPageAsPdf(page, code_page, path) != PrintOutcome::kPrinted) {
    return ReportUntrappedError(
        app, {ErrorKind::WriteFailed, "Cannot write the page to " + path.toStdString(), EIO});
  }
  SetStatusText(app, "Page saved as " + path);
}

}  // namespace

void CopySelection(AppState& app, const NoteEditor& editor) {
  EnterOperation(app, "CopySelection");
  // Text on this desktop's clipboard ends its lines in LF, as the editor's own Copy does.
  app.desktop->SetClipboardText(
      FromDatabaseText(SelectionOrAll(editor), editor.TextCodePage()).replace("\r\n", "\n"));
}

void PrintSelection(AppState& app, const NoteEditor& editor, Printer& printer) {
  EnterOperation(app, "PrintSelection");
  const std::string page = SelectionOrAll(editor);
  switch (printer.PrintFirstPage(page, editor.TextCodePage())) {
    case PrintOutcome::kPrinted:
      return;
    case PrintOutcome::kNoDefaultPrinter:
      // Most desktops have no printer set up: the page can go into a file instead.
      return SavePageAsPdf(app, page, editor.TextCodePage(), printer);
    case PrintOutcome::kJobNotStarted:
      return ReportUntrappedError(
          app,
          {ErrorKind::DeviceUnavailable,
           "Device unavailable: the default printer does not start a job", kDeviceUnavailable});
  }
}

void OpenSelectionAsUrl(AppState& app, const QWidget* field) {
  EnterOperation(app, "OpenSelectionAsUrl");
  OpenOnDesktop(app, SelectedText(field));
}

void SendSelectionAsEmail(AppState& app, const QWidget* field) {
  EnterOperation(app, "SendSelectionAsEmail");
  OpenOnDesktop(app, QString::fromStdString(MailtoAddress(SelectedText(field).toStdString())));
}

}  // namespace vellumkit
