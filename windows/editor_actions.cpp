#include "windows/editor_actions.h"

#include <QPlainTextEdit>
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

}  // namespace

void CopySelection(AppState& app, const NoteEditor& editor) {
  EnterOperation(app, "CopySelection");
  // Text on this desktop's clipboard ends its lines in LF, as the editor's own Copy does.
  app.desktop->SetClipboardText(
      FromDatabaseText(SelectionOrAll(editor), editor.TextCodePage()).replace("\r\n", "\n"));
}

void PrintSelection(AppState& app, const NoteEditor& editor, Printer& printer) {
  EnterOperation(app, "PrintSelection");
  switch (printer.PrintFirstPage(SelectionOrAll(editor), editor.TextCodePage())) {
    case PrintOutcome::kPrinted:
      return;
    case PrintOutcome::kNoDefaultPrinter:
      return ReportUntrappedError(
          app, {ErrorKind::DeviceUnavailable, "Device unavailable: no default printer",
                kDeviceUnavailable});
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
