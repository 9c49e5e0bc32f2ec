#include "base/dialog_frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace vellumkit {

void AskForCloseButtonOnly(QWidget* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

int CaptionWidth(const QString& caption) {
  // Title bars mostly show their caption in bold, in a font no larger than the program's own.
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The icon, the buttons a window manager adds whatever is asked (a minimise button, say)
  // and the close button, each about a line high with its padding, and the bar's margins.
  const int extras = 3 * (metrics.height() + 8) + 24;
  return metrics.horizontalAdvance(caption) + extras;
}

void FixSizeToFitCaption(QWidget* dialog) {
  dialog->adjustSize();
  const int width = std::max(dialog->width(), CaptionWidth(dialog->windowTitle()));
  dialog->setFixedSize(width, dialog->height());
}

}  // namespace vellumkit
