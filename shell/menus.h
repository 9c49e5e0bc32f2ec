#pragma once

class QAction;
class QMenu;

namespace vellumkit {

class MainWindow;

// Makes the twelve pop-up menus and the sort-arrow images, and gives the toolbar's
// drop-down buttons their menus.
void BuildMenus(MainWindow& window);

// Mirrors the options in the check marks of the Settings menu and the "Encrypt" button.
void SetMenus();

// The item of `menu` that sends `command`, or null.
QAction* MenuItem(const QMenu* menu, int command);

}  // namespace vellumkit
