#include "views/category_tree.h"

#include <QTreeView>

#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"

namespace vellumkit {

void CreateTree(MainWindow& window) {
  EnterOperation("CreateTree");
  auto* tree = new QTreeView(&window);
  MainWindow::SetControlId(tree, kCategoryTree);
  tree->setGeometry(10, 90, 225, 250);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setMouseTracking(true);  // hot tracking
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree](const QPoint& at) {
    ShowViewContextMenu(tree, tree->viewport()->mapToGlobal(at));
  });
  tree->show();
  window.controls.tree = tree;
}

}  // namespace vellumkit
