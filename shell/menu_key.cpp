/*
 * Turns Shift+F10 into a keyboard context-menu event for the widget that has the focus.
 */
#include "shell/menu_key.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QShortcut>
#include <QWidget>

namespace vellumkit {

void BuildMenuKey(QWidget* window) {
  auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), window);
  key->setContext(Qt::ApplicationShortcut);
  QObject::connect(key, &QShortcut::activated, key, [] {
    QWidget* focused = QApplication::focusWidget();
    // While a pop-up is open the key does nothing, so no second menu opens over the first.
    if (!focused || !focused->isEnabled() || QApplication::activePopupWidget()) return;
    // Where the menu key asks: at the control's caret or current item.
    const QPoint at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QApplication::sendEvent(focused, &request);
  });
}

}  // namespace vellumkit
