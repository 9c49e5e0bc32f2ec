/*
 * Passes the first address found in the editor's text to the desktop as a mailto address; when
 * there is none, the early return after the message and beep keeps anything from being opened.
 */
#include "services/send_email.h"

#include <QString>
#include <optional>
#include <string>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/screen.h"
#include "services/desktop_opener.h"
#include "services/mail_address.h"
#include "views/note_editor.h"

namespace vellumkit {

void SendEmail(AppState& app, const NoteEditor& editor) {
  EnterOperation(app, "SendEmail");
  const std::optional<std::string> address = FindEmailAddress(editor.Text());
  if (!address) {
    // The length goes along because data() alone promises no closing NUL.
    SetStatusText(app, QString::fromUtf8(kNoEmailAddressFound.data(),
                                         static_cast<qsizetype>(kNoEmailAddressFound.size())));
    app.desktop->Beep();
    return;
  }
  OpenOnDesktop(app, QString::fromStdString(MailtoAddress(*address)));
}

}  // namespace vellumkit
