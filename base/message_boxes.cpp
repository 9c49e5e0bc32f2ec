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

int GetPsw(const AppState& app, const QString& title, SecretText& password) {
  const Point at = CenterOverMainWindow(app, 300, 90);
  QString entry = app.desktop->AskPassword(
      title + " ... Enter password:", FromDatabaseText(password.View()), QPoint(at.x, at.y));
  if (entry.isEmpty()) return 0;
  // The copies in ordinary memory are wiped as soon as the guarded one is made.
  std::string typed = ToDatabaseText(entry);
  entry.fill(QChar(0));
  password.Assign(typed);
  WipeString(typed);
  return 1;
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

void ReportUntrappedError(const AppState& app, const Error& error) {
  const QString text = UntrappedErrorText(error, app.LastOperation);
  if (MsgBoxX(app, text, mb::kOkCancel | mb::kIconExclamation, "Error") != mb::kIdCancel) return;
  // Ending at once must not lose the notes: they are saved, or given up, as on a close.
  if (app.screen && !app.screen->MayEnd()) return;
  ::_exit(255);
}

}  // namespace vellumkit
