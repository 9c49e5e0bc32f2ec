#include "shell/message_boxes.h"

#include <unistd.h>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/message_box_style.h"
#include "shell/screen.h"
#include "shell/text_conversion.h"
#include "store/guarded_buffer.h"

namespace vellumkit {

Point CenterOverMainWindow(int w, int h) {
  Rect window{0, 0, 0, 0};
  if (const Screen* screen = App().screen) {
    const QRect frame = screen->Frame();
    window = {frame.left(), frame.top(), frame.width(), frame.height()};
  }
  return CenterOver(window, w, h);
}

int MsgBoxX(const QString& text, unsigned style, const QString& caption) {
  const Point at = CenterOverMainWindow(370, 170);
  return App().desktop->ShowMessageBox(text, caption, style, QPoint(at.x, at.y));
}

int GetPsw(const QString& title) {
  const Point at = CenterOverMainWindow(300, 90);
  StoreState& store = App().Store;
  QString entry = App().desktop->AskPassword(
      title + " ... Enter password:", FromDatabaseText(store.Password.View()), QPoint(at.x, at.y));
  if (entry.isEmpty()) return 0;
  // The copies in ordinary memory are wiped as soon as the guarded one is made.
  std::string typed = ToDatabaseText(entry);
  entry.fill(QChar(0));
  store.Password.Assign(typed);
  WipeString(typed);
  return 1;
}

void SelectMainFont() {
  EnterOperation("SelectMainFont");
  AppSettings& settings = App().Settings;
  const FontChoice current{QString::fromStdString(settings.FontName), settings.FontSize,
                           settings.FontAttr};
  const auto chosen = App().desktop->ChooseFont(current, QPoint(100, 100));
  if (!chosen || chosen->name.isEmpty()) return;
  settings.FontName = chosen->name.toStdString();
  settings.FontSize = chosen->points;
  settings.FontAttr = chosen->attributes;
  if (App().screen) App().screen->ShowNoteFont();
}

QString UntrappedErrorText(const Error& error, const std::string& last_operation) {
  // Joined piece by piece: a name in the description may hold any character, "%1" included.
  return "Untrapped Error #" + QString::number(error.system_error) + " (" +
         QString::fromStdString(error.message) + ")\r\nhas occurred following execution of " +
         QString::fromStdString(last_operation) +
         "\r\n\r\nPress OK to continue, Cancel to terminate";
}

void ReportUntrappedError(const Error& error) {
  const QString text = UntrappedErrorText(error, App().LastOperation);
  if (MsgBoxX(text, mb::kOkCancel | mb::kIconExclamation, "Error") != mb::kIdCancel) return;
  // Ending at once must not lose the notes: they are saved, or given up, as on a close.
  if (App().screen && !App().screen->MayEnd()) return;
  // Ending at once skips every destructor: the password is wiped here instead.
  App().Store.Password = SecretText();
  ::_exit(255);
}

}  // namespace vellumkit
