#include "services/send_email.h"

#include <QString>
#include <optional>
#include <string>

#include "services/desktop_opener.h"
#include "services/mail_address.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/screen.h"
#include "views/note_editor.h"

namespace vellumkit {

void SendEmail(const NoteEditor& editor, Desktop& desktop) {
  EnterOperation("SendEmail");
  const std::optional<std::string> address = FindEmailAddress(editor.Text());
  if (!address) {
    SetStatusText(QString::fromUtf8(kNoEmailAddressFound.data(),
                                    static_cast<qsizetype>(kNoEmailAddressFound.size())));
    desktop.Beep();
    return;
  }
  OpenOnDesktop(QString::fromStdString(MailtoAddress(*address)), desktop);
}

}  // namespace vellumkit
