#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace vellumkit {

// Hands every context-menu request of the text field `field` to `show`, with the menu's
// position, in place of the menu Qt gives the field: the pointer's for a right click, the
// screen's top-left corner for the menu key, which points nowhere. A right click reaches a
// text box's viewport, and the menu key the widget with the keyboard focus, for a combo box's
// field the box itself: each of them is watched. A right click on the box outside its field
// (on its arrow) shows no menu.
void RouteTextFieldMenu(QWidget* field, std::function<void(QPoint global_position)> show);

}  // namespace vellumkit
