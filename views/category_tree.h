#pragma once

namespace vellumkit {

class MainWindow;

// Makes the category tree (504) at (10, 90), 225 x 250.
void CreateTree(MainWindow& window);

}  // namespace vellumkit
