#pragma once

namespace vellumkit {

class MainWindow;

// The fourteen keys that send commands to the main window from any window of the program.
void BuildAccelerators(MainWindow& window);

}  // namespace vellumkit
