#include "shell/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vellumkit {

namespace {

// A correction is looked at again: two are enough for any window manager seen so far.
constexpr int kCorrections = 3;
// How long the window must stand still before its place counts as the window manager's last
// word: frames arrive in a few configure events, all within a few milliseconds.
constexpr int kStillMs = 150;
// After this long on the screen the place is the user's to change: nothing is corrected.
constexpr int kSettlingMs = 2000;

std::vector<Rect> ScreensPrimaryFirst() {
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
  return screens;
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget* window) : m_window(window) {
  m_still.setSingleShot(true);
  m_still.setInterval(kStillMs);
  connect(&m_still, &QTimer::timeout, this, [this] {
    if (m_pending && m_window->isVisible() && IsNormal()) Settle();
  });
}

void WindowPlacement::Apply(const Rect& saved) {
  m_window->winId();  // the platform window exists from here on, hidden
  // A monitor unplugged since, or a value typed by hand, must not leave the window where no
  // screen is.
  const Rect outer = PlaceOnScreens(saved, ScreensPrimaryFirst());
  Place(outer);
  Keep(outer);
}

void WindowPlacement::Keep(const Rect& outer) {
  m_pending = outer;
  m_corrections_left = kCorrections;
  m_on_screen.invalidate();
  m_window->installEventFilter(this);
  m_window->windowHandle()->installEventFilter(this);
}

void WindowPlacement::Place(const Rect& outer) {
  QWindow* handle = m_window->windowHandle();
  const QMargins frame = handle->frameMargins();
  // The corner is the frame's: Qt takes it as such, and a window manager that honours the
  // frame's corner when it maps the window. The size Qt sets is the inside's.
  m_window->move(outer.left, outer.top);
  if (!m_window->isVisible()) handle->setFramePosition(QPoint(outer.left, outer.top));
  m_window->resize(outer.width - frame.left() - frame.right(),
                   outer.height - frame.top() - frame.bottom());
}

void WindowPlacement::Settle() {
  if (Outer() == *m_pending || m_corrections_left == 0 || !OffByTheFrame()) return StopSettling();
  --m_corrections_left;
  // The frame is known now, so Qt asks the window manager for the inside's place that puts
  // the frame where it belongs; then the placement looks once more.
  Place(*m_pending);
  m_still.start();
}

bool WindowPlacement::OffByTheFrame() const {
  // What a window manager gets wrong is the frame: the inside placed at the frame's corner
  // (or the other way round), the inside given the frame's size. Any other difference is
  // somebody's own move or resize, which stays.
  const QMargins m = m_window->windowHandle()->frameMargins();
  const Rect now = Outer();
  const Rect& asked = *m_pending;
  const auto one_of = [](int value, int by) { return value == 0 || value == by || value == -by; };
  return one_of(now.left - asked.left, m.left()) && one_of(now.top - asked.top, m.top()) &&
         one_of(now.width - asked.width, m.left() + m.right()) &&
         one_of(now.height - asked.height, m.top() + m.bottom());
}

void WindowPlacement::StopSettling() {
  m_pending.reset();
  m_still.stop();
  m_window->removeEventFilter(this);
  m_window->windowHandle()->removeEventFilter(this);
}

Rect WindowPlacement::Outer() const {
  const QRect frame = m_window->frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

bool WindowPlacement::IsNormal() const {
  return !m_window->isMaximized() && !m_window->isMinimized();
}

void WindowPlacement::Maximize() {
  m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

bool WindowPlacement::IsMaximized() const { return m_window->isMaximized(); }

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  // Each report of where the window went, in its first moments on the screen, puts the look
  // off until it stands still; later the place is the user's.
  const bool report =
      (watched == m_window->windowHandle() && event->type() == QEvent::Expose) ||
      (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize));
  if (!report || !m_pending || !m_window->isVisible()) return false;
  if (!m_on_screen.isValid() && event->type() == QEvent::Expose) {
    // The first time on the screen: the frame is known now, whatever the window's own
    // place and size were made meanwhile (a password prompt's loop may run before it).
    m_on_screen.start();
    if (IsNormal()) Place(*m_pending);
  }
  if (!m_on_screen.isValid()) return false;  // not yet on the screen
  if (m_on_screen.elapsed() > kSettlingMs) {
    StopSettling();
  } else {
    m_still.start();
  }
  return false;
}

}  // namespace vellumkit
