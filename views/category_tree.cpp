#include "views/category_tree.h"

#include <QStyleFactory>
#include <QTableView>
#include <QTreeView>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_list_model.h"

namespace vellumkit {

namespace {

QTreeView* Tree() { return App().mainWindow->controls.tree; }
CategoryTreeModel* TreeModel() { return App().mainWindow->controls.treeModel; }
NoteListModel* ListModel() { return App().mainWindow->controls.listModel; }

// The node whose identifier stands in the "Node" column of the selected row; invalid when
// no row is selected or the column holds no identifier yet.
QModelIndex CurrentNode() {
  const int row = SelectedRow();
  if (row < 0) return {};
  return TreeModel()->NodeOfRow(ListModel()->NodeOfRow(row));
}

void SetAllExpanded(bool expanded, const QModelIndex& except = {}) {
  for (int g = 0; g < TreeModel()->CategoryCount(); ++g) {
    const QModelIndex category = TreeModel()->index(g, 0);
    if (category != except) Tree()->setExpanded(category, expanded);
  }
}

}  // namespace

void CreateTree(MainWindow& window) {
  EnterOperation("CreateTree");
  auto* tree = new QTreeView(&window);
  MainWindow::SetControlId(tree, kCategoryTree);
  tree->setGeometry(10, 90, 225, 250);
  // Lines between the nodes and boxed expand buttons, as a classic tree draws them.
  if (QStyle* lines = QStyleFactory::create("Windows")) {
    lines->setParent(tree);
    tree->setStyle(lines);
  }
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setExpandsOnDoubleClick(false);
  tree->setMouseTracking(true);  // hot tracking of the node under the mouse
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree](const QPoint& at) {
    ShowViewContextMenu(tree, tree->viewport()->mapToGlobal(at));
  });
  window.controls.tree = tree;
  tree->show();
}

void LoadTree() {
  EnterOperation("LoadTree");
  Tree()->setUpdatesEnabled(false);
  NoteListModel& list = *ListModel();
  std::vector<std::size_t> notes(static_cast<std::size_t>(list.rowCount()));
  for (int r = 0; r < list.rowCount(); ++r) notes[static_cast<std::size_t>(r)] = list.NoteOfRow(r);
  TreeModel()->Rebuild(GroupByCategory(App().Notes, notes));
  list.NodesBuilt();
  Tree()->setUpdatesEnabled(true);
}

void SelectTreeNode() {
  EnterOperation("SelectTreeNode");
  const QModelIndex node = CurrentNode();
  if (!node.isValid()) {
    Tree()->selectionModel()->clear();
    return;
  }
  Tree()->expand(node.parent());
  Tree()->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  Tree()->scrollTo(node);
}

void CollapseAllCategories() {
  EnterOperation("CollapseAllCategories");
  SetAllExpanded(false);
}

void CollapseOtherCategories() {
  EnterOperation("CollapseOtherCategories");
  SetAllExpanded(false, CurrentNode().parent());
}

void ExpandAllCategories() {
  EnterOperation("ExpandAllCategories");
  SetAllExpanded(true);
}

}  // namespace vellumkit
