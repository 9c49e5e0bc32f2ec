#pragma once

class QPoint;
class QWidget;

namespace vellumkit {

// Routes one command of a toolbar button, menu item or key to its operation.
void MainWindowCommand(int command);

// The context menu of the note list or the category tree, asked for at `global_position`.
void ShowViewContextMenu(const QWidget* control, const QPoint& global_position);

}  // namespace vellumkit
