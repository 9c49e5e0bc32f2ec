#pragma once

namespace vellumkit {

class MainWindow;

// Makes the note editor (503) at (330, 60), 200 x 200, holding "-".
void CreateEditor(MainWindow& window);

}  // namespace vellumkit
