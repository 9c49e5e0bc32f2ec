#include "views/view_links.h"

#include <QEvent>
#include <QTableView>
#include <QTreeView>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editing.h"
#include "views/note_list.h"

namespace vellumkit {

namespace {

MainControls& Controls() { return App().mainWindow->controls; }

// A new selection in the list, or the list gaining the focus.
void ListSelectionChanged() {
  ShowSelection();
  if (!Controls().list->hasFocus()) return;
  SelectTreeNode();
  LoadText();
}

// A new selection in the tree, or the tree gaining the focus: a note node moves the list
// to its row; a category node leaves the list as it is.
void TreeSelectionChanged() {
  QTreeView* tree = Controls().tree;
  if (!tree->hasFocus()) return;
  const int row = Controls().treeModel->RowOfNode(tree->selectionModel()->currentIndex());
  if (row >= 1) SelectRow(row - 1);
  LoadText();
}

class FocusWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (watched == Controls().list) ListSelectionChanged();
      if (watched == Controls().tree) TreeSelectionChanged();
    }
    return false;
  }
};

}  // namespace

void ConnectViewLinks(MainWindow& window) {
  QTableView* list = window.controls.list;
  QTreeView* tree = window.controls.tree;
  auto* watcher = new FocusWatcher(&window);
  list->installEventFilter(watcher);
  tree->installEventFilter(watcher);
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                   [] { ListSelectionChanged(); });
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, tree,
                   [] { TreeSelectionChanged(); });
  QObject::connect(list, &QAbstractItemView::doubleClicked, list,
                   [] { MainWindowCommand(kCmdViewNote); });
  QObject::connect(tree, &QAbstractItemView::doubleClicked, tree, [tree] {
    if (tree->selectionModel()->currentIndex().parent().isValid()) MainWindowCommand(kCmdViewNote);
  });
}

}  // namespace vellumkit
