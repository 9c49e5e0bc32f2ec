#pragma once

#include <QString>

namespace vellumkit {

class MainWindow;

// Makes the toolbar (501) with its sixteen buttons and four separators.
void BuildToolbar(MainWindow& window);

// Gives each drop-down button its menu (from the arrow), once the menus exist.
void AttachDropDownMenus(MainWindow& window);

// The tooltip of a toolbar command; empty for the "Bookmark" button and any other id.
QString TooltipText(int command);

}  // namespace vellumkit
