#include "shell/toolbar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include "shell/toolbar.h"

namespace vellumkit {

ToolbarKeys::ToolbarKeys(QToolBar* toolbar, QWidget* window) : QObject(toolbar), m_window(window) {
  for (QAction* action : toolbar->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
      m_buttons << button;
      button->installEventFilter(this);
    }
  }
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, [this] { Active() ? Leave() : Enter(); });
}

bool ToolbarKeys::Active() const {
  return m_buttons.contains(qobject_cast<QToolButton*>(QApplication::focusWidget()));
}

void ToolbarKeys::Enter() {
  if (m_buttons.isEmpty()) return;
  m_came_from = QApplication::focusWidget();
  LetFocusIn(true);
  MoveTo(0, 1);
}

void ToolbarKeys::Leave() {
  LetFocusIn(false);
  // The control the keys came from, or the window's first one when it has gone since.
  QWidget* back = m_came_from && m_came_from->isVisible() ? m_came_from.data() : m_window;
  back->setFocus(Qt::OtherFocusReason);
}

// The first button from `index` on, going by `step`, that the toolbar shows: in a narrow
// window the last ones wait in its extension menu.
void ToolbarKeys::MoveTo(int index, int step) {
  const int count = static_cast<int>(m_buttons.size());
  for (int tried = 0; tried < count; ++tried, index += step) {
    QToolButton* button = m_buttons[((index % count) + count) % count];
    if (button->isVisible()) return button->setFocus(Qt::TabFocusReason);
  }
}

void ToolbarKeys::Press(QToolButton* button, bool open_menu) {
  Leave();
  PressByKey(button, open_menu);
}

// While the keys are on the toolbar its buttons take the focus, and Tab goes along them too;
// otherwise they take none.
void ToolbarKeys::LetFocusIn(bool let) {
  for (QToolButton* button : m_buttons) button->setFocusPolicy(let ? Qt::TabFocus : Qt::NoFocus);
}

bool ToolbarKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);  // none while it is being destroyed
  if (!button) return false;
  if (event->type() == QEvent::FocusOut && !Active()) {
    // The focus went elsewhere (Tab, a click, another window): the toolbar lets go.
    LetFocusIn(false);
    return false;
  }
  if (event->type() != QEvent::KeyPress || !button->hasFocus()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  const int at = static_cast<int>(m_buttons.indexOf(button));
  const bool drop_down = button->popupMode() == QToolButton::MenuButtonPopup;
  switch (key->key()) {
    case Qt::Key_Left:
      MoveTo(at - 1, -1);
      return true;
    case Qt::Key_Right:
      MoveTo(at + 1, 1);
      return true;
    case Qt::Key_Home:
      MoveTo(0, 1);
      return true;
    case Qt::Key_End:
      MoveTo(static_cast<int>(m_buttons.size()) - 1, -1);
      return true;
    case Qt::Key_Down:
      if (drop_down) Press(button, true);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Press(button, drop_down);
      return true;
    case Qt::Key_Space:
      Press(button, false);
      return true;
    case Qt::Key_Escape:
      Leave();
      return true;
    default:
      return false;
  }
}

}  // namespace vellumkit
