#pragma once

#include <QPoint>
#include <functional>

class QContextMenuEvent;
class QWidget;

namespace vellumkit {

// Where a text field's context menu shows: at the pointer for a right click, and at the
// screen's top-left corner for the menu key, which points nowhere.
QPoint TextFieldMenuPosition(const QContextMenuEvent& request);

// Hands every context-menu request of the text field `field` to `show`, with the menu's
// position, in place of the menu Qt gives the field. A right click reaches a text box's
// viewport, and the menu key reaches the widget with the keyboard focus, for a combo box's
// field the box itself: each of them is watched. Requests the box gets from the pointer
// outside its field (on its arrow) show no menu.
void RouteTextFieldMenu(QWidget* field, std::function<void(QPoint global_position)> show);

}  // namespace vellumkit
