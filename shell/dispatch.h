#pragma once

#include <QPoint>

#include "shell/command_table.h"

namespace vellumkit {

class MainWindow;

// The one table of the main window's commands: every toolbar button, menu item and key
// sends an identifier of it.
CommandTable BuildCommandTable(MainWindow& window);

// The context menu of the note list or the category tree, asked for at `global_position`:
// the list's while a row is selected, the tree's while a note (not a category) is.
void ShowViewContextMenu(MainWindow& window, int control, QPoint global_position);

}  // namespace vellumkit
