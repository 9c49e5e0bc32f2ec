/*
 * One event filter, owned by the field, sits on the field, its viewport and its focus proxy, and
 * turns their context-menu events into calls of `show`.
 */
#include "base/text_field_menu.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace vellumkit {

namespace {

QPoint TextFieldMenuPosition(const QContextMenuEvent& request) {
  if (request.reason() != QContextMenuEvent::Keyboard) return request.globalPos();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().topLeft() : QPoint(0, 0);
}

class TextFieldMenuRoute : public QObject {
 public:
  TextFieldMenuRoute(QWidget* field, std::function<void(QPoint)> show)
      : QObject(field), m_proxy(field->focusProxy()), m_show(std::move(show)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return false;
    const auto& request = *static_cast<QContextMenuEvent*>(event);
    // A mouse request on the proxy itself calls nothing, yet is consumed below like the others, so
    // Qt's own menu stays away there too.
    if (watched != m_proxy || request.reason() == QContextMenuEvent::Keyboard) {
      m_show(TextFieldMenuPosition(request));
    }
    return true;
  }

 private:
  // Taken once, at construction; null when the field has no focus proxy, and then every
  // context-menu request reaches `show`.
  QWidget* m_proxy;
  std::function<void(QPoint)> m_show;
};

}  // namespace

void RouteTextFieldMenu(QWidget* field, std::function<void(QPoint global_position)> show) {
  // The field, as parent, deletes the route, so it needs no owner here.
  auto* route = new TextFieldMenuRoute(field, std::move(show));
  field->installEventFilter(route);
  if (auto* box = qobject_cast<QAbstractScrollArea*>(field)) {
    box->viewport()->installEventFilter(route);
  }
  if (QWidget* proxy = field->focusProxy()) proxy->installEventFilter(route);
}

}  // namespace vellumkit
