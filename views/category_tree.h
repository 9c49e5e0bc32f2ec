#pragma once

class QModelIndex;
class QTreeView;
class QWidget;

namespace vellumkit {

class CategoryTreeModel;
class NoteList;
class Database;
struct AppState;

// The category tree (504): one node per category of the notes in view, each with the nodes
// of its notes; a second picture of the note list, rebuilt from its rows.
class CategoryTree {
 public:
  // Makes the tree at (10, 90), 225 x 250; it shows nothing until it has a list.
  CategoryTree(AppState& app, Database& database, QWidget* parent);
  // From now on the tree is a picture of the rows of `list`, the list made after it.
  void Picture(const NoteList& list);

  QTreeView* Widget() const { return m_tree; }
  CategoryTreeModel& Model() const { return *m_model; }

  // Rebuilds the tree from the rows of the note list and writes each note node's
  // identifier into its row's "Node" column.
  void LoadTree();
  // Selects the current note's node (expanding its category) and scrolls to it.
  void SelectTreeNode();
  void CollapseAllCategories();
  // Collapses every category but the current note's, which keeps its state.
  void CollapseOtherCategories();
  void ExpandAllCategories();

  // The list row (counted from 1) of the selected note node; 0 for a category or none.
  int SelectedNoteRow() const;
  // Whether the selected node is a note, not a category.
  bool NoteSelected() const;

 private:
  // The node whose identifier stands in the "Node" column of the selected row; invalid when
  // no row is selected or the column holds no identifier yet.
  QModelIndex CurrentNode() const;
  void SetAllExpanded(bool expanded, const QModelIndex& except);

  AppState& m_app;
  Database& m_database;
  const NoteList* m_list = nullptr;
  QTreeView* m_tree;
  CategoryTreeModel* m_model = nullptr;
};

}  // namespace vellumkit
