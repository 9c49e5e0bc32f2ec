#include "base/message_boxes.h"

#include <unistd.h>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/guarded_buffer.h"
#include "base/message_box_style.h"
#include "base/screen.h"
#include "base/secret_text.h"
#include "base/text_conversion.h"

namespace vellumkit {

Point CenterOverMainWindow(const AppState& app, int w, int h) {
  Rect window{0, 0, 0, 0};
  if (const Screen* screen = app.screen) {
    const QRect frame = screen->Frame();
    window = {frame.left(), frame.top(), frame.width(), frame.height()};
  }
  return CenterOver(window, w, h);
}

int MsgBoxX(const AppState& app, const QString& text, unsigned style, const QString& caption) {
  const Point at = CenterOverMainWindow(app, 370, 170);
  return app.desktop->ShowMessageBox(text, caption, style, QPoint(at.x, at.y));
}

// A password is the same bytes whatever the code page of the notes it opens, which the file
// tells only once it is open: Windows-1252, as every database had at first.
constexpr CodePage kPasswordCodePage = CodePage::Windows1252;

namespace {

int AskPassword(const AppState& app, const QString& caption, SecretText& password,
                const QString& initial) {
  const Point at = CenterOverMainWindow(app, 300, 90);
  QString entry = app.desktop->AskPassword(caption, initial, QPoint(at.x, at.y));
  if (entry.isEmpty()) return 0;
  // The copies in ordinary memory are wiped as soon as the guarded one is made.
  std::string typed = ToDatabaseText(entry, kPasswordCodePage);
  entry.fill(QChar(0));
  password.Assign(typed);
  WipeString(typed);
  return 1;
}

}  // namespace

int GetPsw(const AppState& app, const QString& title, SecretText& password) {
  return AskPassword(app, title + " ... Enter password:", password,
                     FromDatabaseText(password.View(), kPasswordCodePage));
}

int GetRepeatedPsw(const AppState& app, const QString& title, SecretText& repeated) {
  return AskPassword(app, title + " ... Repeat password:", repeated, QString());
}

void SelectMainFont(AppState& app) {
  EnterOperation(app, "SelectMainFont");
  AppSettings& settings = app.Settings;
  const FontChoice current{QString::fromStdString(settings.FontName), settings.FontSize,
                           settings.FontAttr};
  const auto chosen = app.desktop->ChooseFont(current, QPoint(100, 100));
  if (!chosen || chosen->name.isEmpty()) return;
  settings.FontName = chosen->name.toStdString();
  settings.FontSize = chosen->points;
  settings.FontAttr = chosen->attributes;
  if (app.screen) app.screen->ShowNoteFont();
}

QString UntrappedErrorText(const Error& error, const std::string& last_operation) {
  // Joined piece by piece: a name in the description may hold any character, "%1" included.
  return "Untrapped Error #" + QString::number(error.system_error) + " (" +
         QString::fromStdString(error.message) + ")\r\nhas occurred following execution of " +
         QString::fromStdString(last_operation) +
         "\r\n\r\nPress OK to continue, Cancel to terminate";
}

namespace {

constexpr const char* kChangesLostText =
    "The changes were not saved: they will be lost if Vellumkit ends now. End it anyway?\r\n\r\n"
    "No goes back to them, to save them once the cause is mended (room on the disk, say) or "
    "elsewhere with Save As.";

// The report; true when the user chose Cancel.
bool ReportEndsTheProgram(const AppState& app, const Error& error) {
  const QString text = UntrappedErrorText(error, app.LastOperation);
  return MsgBoxX(app, text, mb::kOkCancel | mb::kIconExclamation, "Error") == mb::kIdCancel;
}

// Ends the program at once, once the unsaved changes are saved or given up as on a close
// (whose Cancel goes on instead).
void EndAtOnce(const AppState& app) {
  if (app.screen && !app.screen->MayEnd()) return;
  ::_exit(255);
}

}  // namespace

void ReportUntrappedError(const AppState& app, const Error& error) {
  if (ReportEndsTheProgram(app, error)) EndAtOnce(app);
}

void ReportFailedSave(const AppState& app, const Error& error, bool& unsaved) {
  if (!ReportEndsTheProgram(app, error)) return;
  // The save on the way out would fail as this one did: the user gives the changes up, or
  // goes back to them.
  if (unsaved) {
    if (MsgBoxX(app, kChangesLostText, mb::kYesNo | mb::kIconExclamation | mb::kDefaultButton2,
                "Error") != mb::kIdYes) {
      return;
    }
    unsaved = false;
  }
  EndAtOnce(app);
}

}  // namespace vellumkit
