#include "services/progress_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "base/control_id.h"
#include "base/window_arithmetic.h"

namespace vellumkit {

namespace {

// 30 pixels taller than the bar alone needs, for the button below it.
constexpr int kWidth = 170;
constexpr int kHeight = 120;
constexpr int kTextId = 7000;
constexpr int kBarId = 7001;
constexpr int kCancelId = 7002;
constexpr const char* kLine = "Downloading ... please wait !";

// `font`, made smaller where the desktop's is too wide for `line` to fit into `width`.
QFont FittingFont(QFont font, const QString& line, int width) {
  while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(line) > width) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  return font;
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* main_window)
    : QWidget(main_window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_main_window(main_window) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);

  auto* text = new QLabel(QString("\n") + kLine, this);
  SetControlId(text, kTextId);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text->setFrameStyle(QFrame::Box | QFrame::Plain);
  text->setAutoFillBackground(true);
  QPalette colours = text->palette();
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::WindowText, Qt::black);
  text->setPalette(colours);
  text->setGeometry(0, 0, kWidth, kHeight);
  text->setFont(
      FittingFont(text->font(), kLine, text->contentsRect().width() - 2 * text->margin()));

  m_bar = new QProgressBar(this);  // after the text, so that it lies on top of it
  SetControlId(m_bar, kBarId);
  m_bar->setRange(0, 100);
  m_bar->setTextVisible(false);
  m_bar->setGeometry(10, 50, 150, 20);

  // Clicked without taking the focus, which stays where the user left it; Esc does the same
  // while the check waits.
  auto* cancel = new QPushButton("Cancel", this);
  SetControlId(cancel, kCancelId);
  cancel->setFocusPolicy(Qt::NoFocus);
  cancel->setGeometry(45, 82, 80, 26);
  connect(cancel, &QPushButton::clicked, this, &ProgressWindow::cancelled);
}

void ProgressWindow::Start() {
  const QPoint inside(HalfRoundedToEven(m_main_window->width() - kWidth),
                      HalfRoundedToEven(m_main_window->height() - kHeight));
  move(m_main_window->mapToGlobal(inside));
  SetProgress(0);
  show();
}

void ProgressWindow::SetProgress(int percent) { m_bar->setValue(percent); }

}  // namespace vellumkit
