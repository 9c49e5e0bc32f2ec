#pragma once

namespace vellumkit {

class MainWindow;

// Makes the category tree (504) at (10, 90), 225 x 250.
void CreateTree(MainWindow& window);

// Rebuilds the tree from the rows of the note list and writes each note node's
// identifier into its row's "Node" column.
void LoadTree();
// Selects the current note's node (expanding its category) and scrolls to it.
void SelectTreeNode();
void CollapseAllCategories();
// Collapses every category but the current note's, which keeps its state.
void CollapseOtherCategories();
void ExpandAllCategories();

}  // namespace vellumkit
