#include "views/note_list.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"

namespace vellumkit {

void CreateList(MainWindow& window) {
  EnterOperation("CreateList");
  auto* list = new QTreeView(&window);
  MainWindow::SetControlId(list, kNoteList);
  list->setGeometry(170, 90, 225, 250);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* model = new QStandardItemModel(0, 3, list);
  model->setHorizontalHeaderLabels({"Name", "Pos", "Node"});
  list->setModel(model);
  list->header()->setStretchLastSection(false);
  const AppSettings& settings = App().Settings;
  const int widths[] = {settings.wCol1, settings.wCol2, settings.wCol3};
  for (int column = 0; column < 3; ++column) list->header()->resizeSection(column, widths[column]);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, list, [list](const QPoint& at) {
    ShowViewContextMenu(list, list->viewport()->mapToGlobal(at));
  });
  list->show();
  window.controls.list = list;
}

}  // namespace vellumkit
