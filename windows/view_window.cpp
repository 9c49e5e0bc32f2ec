#include "windows/view_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include "base/control_id.h"
#include "base/text_field_menu.h"
#include "windows/view_placement.h"

namespace vellumkit {

namespace {

constexpr int kViewTextBox = 587;

}  // namespace

ViewWindow::ViewWindow(const QString& name, const QString& text, const QFont& font, QWidget* owner)
    // A dialog for the window manager: it stays above its owner, also an "On Top" one, and
    // goes with it when that is minimized, as an owned window does.
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(name + "   (View Only)");
  if (owner) setWindowIcon(owner->windowIcon());  // "logo"
  m_text_box = new QPlainTextEdit(this);
  SetControlId(m_text_box, kViewTextBox);
  m_text_box->setGeometry(10, 10, 230, 210);
  m_text_box->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text_box->setTabChangesFocus(true);
  m_text_box->setReadOnly(true);
  m_text_box->setAccessibleName("Note");
  m_text_box->setFont(font);
  m_text_box->setPlainText(text);
  m_text_box->moveCursor(QTextCursor::Start);
  RouteTextFieldMenu(m_text_box, [this](QPoint at) { emit contextMenuRequested(at); });
  resize(300, 260);
}

void ViewWindow::ShowAt(QPoint corner) {
  move(corner);
  winId();  // the platform window exists from here on, hidden
  windowHandle()->installEventFilter(this);
  show();
}

bool ViewWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window is on the screen, framed where it was put: every move after this one is the
  // user's, not the window manager's.
  if (watched == windowHandle() && event->type() == QEvent::Expose && !m_following_moves &&
      isVisible()) {
    m_following_moves = true;
    m_corner = frameGeometry().topLeft();
    watched->removeEventFilter(this);
  }
  return false;
}

void ViewWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!m_following_moves) return;
  const QPoint corner = frameGeometry().topLeft();
  if (corner == m_corner) return;
  m_corner = corner;
  emit moved(corner);
}

void ViewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const Rect box = ViewTextBoxGeometry({width(), height()});
  m_text_box->setGeometry(box.left, box.top, box.width, box.height);
}

void ViewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ViewWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace vellumkit
