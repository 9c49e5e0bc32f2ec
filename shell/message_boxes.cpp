#include "shell/message_boxes.h"

#include <unistd.h>

#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/message_box_style.h"
#include "shell/qt_desktop.h"
#include "shell/text_conversion.h"

namespace vellumkit {

Point CenterOverMainWindow(int w, int h) {
  Rect window{0, 0, 0, 0};
  if (const QWidget* main = App().mainWindow) {
    const QRect frame = main->frameGeometry();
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
  const QString entry = App().desktop->AskPassword(
      title + " ... Enter password:", FromDatabaseText(store.Password.View()), QPoint(at.x, at.y));
  if (entry.isEmpty()) return 0;
  store.Password.Assign(ToDatabaseText(entry));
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
  ApplyNoteFont();
}

void ApplyNoteFont() {
  MainWindow* window = App().mainWindow;
  if (!window) return;
  const AppSettings& settings = App().Settings;
  window->noteFont =
      FontOf({QString::fromStdString(settings.FontName), settings.FontSize, settings.FontAttr});
  for (QWidget* control :
       {static_cast<QWidget*>(window->controls.list), static_cast<QWidget*>(window->controls.tree),
        static_cast<QWidget*>(window->controls.editor)}) {
    if (control) control->setFont(window->noteFont);
  }
}

void ReportUntrappedError(const Error& error) {
  const QString text = QString(
                           "Untrapped Error #%1 (%2)\r\nhas occurred following execution of "
                           "%3\r\n\r\nPress OK to continue, Cancel to terminate")
                           .arg(error.system_error)
                           .arg(QString::fromStdString(error.message))
                           .arg(QString::fromStdString(App().LastOperation));
  if (MsgBoxX(text, mb::kOkCancel | mb::kIconExclamation, "Error") == mb::kIdCancel) {
    ::_exit(255);
  }
}

}  // namespace vellumkit
