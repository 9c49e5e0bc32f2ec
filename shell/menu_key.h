#pragma once

class QWidget;

namespace vellumkit {

// Shift+F10, in any window of the program, asks the control with the keyboard focus for its
// context menu, as the menu key does.
void BuildMenuKey(QWidget* window);

}  // namespace vellumkit
