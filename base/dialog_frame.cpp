#include "base/dialog_frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vellumkit {

void AskForCloseButtonOnly(QWidget* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

namespace {

// The window the user works in: the active one, or, while the activation is on its way back
// from a box just closed, a window of the program's own that is shown, one kept on top first.
QWidget* WindowInUse(const QWidget* dialog) {
  if (QWidget* active = QApplication::activeWindow(); active && active != dialog) return active;
  QWidget* shown = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == dialog || !window->isVisible() || window->windowType() != Qt::Window) continue;
    if (window->windowFlags() & Qt::WindowStaysOnTopHint) return window;
    if (!shown) shown = window;
  }
  return shown;
}

}  // namespace

void StandAboveTheWindowInUse(QWidget* dialog) {
  QWidget* active = WindowInUse(dialog);
  if (!active) return;
  dialog->winId();  // the platform window, hidden, so that it can name its owner
  if (QWindow* owner = active->windowHandle()) dialog->windowHandle()->setTransientParent(owner);
}

int CaptionWidth(const QString& caption) {
  // Title bars mostly show their caption in bold, in a font no larger than the program's own.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The icon and up to three buttons (a window manager may add minimise and maximise buttons
  // whatever is asked), each about a line high and wide with its padding, and the margins
  // the bar keeps around its caption.
  const int extras = 4 * (metrics.height() + 8) + 48;
  return metrics.horizontalAdvance(caption) + extras;
}

void FixSizeToFitCaption(QWidget* dialog) {
  dialog->adjustSize();
  const int width = std::max(dialog->width(), CaptionWidth(dialog->windowTitle()));
  dialog->setFixedSize(width, dialog->height());
}

}  // namespace vellumkit
