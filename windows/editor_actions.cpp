#include "windows/editor_actions.h"

#include <QPlainTextEdit>
#include <string>

#include "services/desktop_opener.h"
#include "services/mail_address.h"
#include "services/printer.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/edit_commands.h"
#include "shell/message_boxes.h"
#include "shell/text_conversion.h"
#include "views/note_editor.h"

namespace vellumkit {

namespace {

constexpr int kDeviceUnavailable = 68;

// The editor's selected text, or its whole text when nothing is selected: what "Copy" and
// "Print" take. Database text, lines ending in CR LF.
std::string SelectionOrAll(const NoteEditor& editor) {
  const QString selected = SelectedText(editor.Widget());
  return selected.isEmpty() ? editor.Text() : ToDatabaseText(selected);
}

}  // namespace

void CopySelection(const NoteEditor& editor, Desktop& desktop) {
  EnterOperation("CopySelection");
  // Text on this desktop's clipboard ends its lines in LF, as the editor's own Copy does.
  desktop.SetClipboardText(FromDatabaseText(SelectionOrAll(editor)).replace("\r\n", "\n"));
}

void PrintSelection(const NoteEditor& editor, Printer& printer) {
  EnterOperation("PrintSelection");
  switch (printer.PrintFirstPage(SelectionOrAll(editor))) {
    case PrintOutcome::kPrinted:
      return;
    case PrintOutcome::kNoDefaultPrinter:
      return ReportUntrappedError({ErrorKind::DeviceUnavailable,
                                   "Device unavailable: no default printer", kDeviceUnavailable});
    case PrintOutcome::kJobNotStarted:
      return ReportUntrappedError({ErrorKind::DeviceUnavailable,
                                   "Device unavailable: the default printer does not start a job",
                                   kDeviceUnavailable});
  }
}

void OpenSelectionAsUrl(const QWidget* field, Desktop& desktop) {
  EnterOperation("OpenSelectionAsUrl");
  OpenOnDesktop(SelectedText(field), desktop);
}

void SendSelectionAsEmail(const QWidget* field, Desktop& desktop) {
  EnterOperation("SendSelectionAsEmail");
  OpenOnDesktop(QString::fromStdString(MailtoAddress(SelectedText(field).toStdString())), desktop);
}

}  // namespace vellumkit
