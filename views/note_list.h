#pragma once

namespace vellumkit {

class MainWindow;

// Makes the note list (500) at (170, 90), 225 x 250, with its columns "Name", "Pos" and
// "Node" at the widths of the settings.
void CreateList(MainWindow& window);

}  // namespace vellumkit
