#include "shell/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vellumkit {

WindowPlacement::WindowPlacement(QWidget* window) : m_window(window) {}

void WindowPlacement::Apply(const Rect& saved) {
  m_window->winId();  // the platform window exists from here on, hidden
  // A monitor unplugged since, or a value typed by hand, must not leave the window where no
  // screen is.
  std::vector<Rect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    const Rect rect{area.left(), area.top(), area.width(), area.height()};
    if (screen == QGuiApplication::primaryScreen()) {
      screens.insert(screens.begin(), rect);
    } else {
      screens.push_back(rect);
    }
  }
  const Rect outer = PlaceOnScreens(saved, screens);
  Place(outer);
  if (!m_window->isVisible()) {
    m_pending = outer;
    m_window->windowHandle()->installEventFilter(this);
  }
}

void WindowPlacement::Place(const Rect& outer) {
  QWindow* handle = m_window->windowHandle();
  const QMargins frame = handle->frameMargins();
  // The corner is the frame's: Qt takes it as such at once, and a window manager too, when
  // it frames the window. The size Qt sets is the inside, the frame's less its margins.
  m_window->move(outer.left, outer.top);
  handle->setFramePosition(QPoint(outer.left, outer.top));
  m_window->resize(outer.width - frame.left() - frame.right(),
                   outer.height - frame.top() - frame.bottom());
}

Rect WindowPlacement::Outer() const {
  const QRect frame = m_window->frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

bool WindowPlacement::IsNormal() const {
  return !m_window->isMaximized() && !m_window->isMinimized();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && m_pending && m_window->isVisible()) {
    // The first time the window shows on the screen its frame is known: the size asked
    // for can now be set as the frame's, exactly.
    const Rect outer = *m_pending;
    m_pending.reset();
    watched->removeEventFilter(this);
    if (Outer() != outer) Place(outer);
  }
  return false;
}

}  // namespace vellumkit
