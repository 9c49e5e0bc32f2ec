#pragma once

namespace vellumkit {

class MainWindow;

// Makes the search-term box (506) filled from the term history, and the "Search"
// button (507).
void CreateCombo(MainWindow& window);

}  // namespace vellumkit
