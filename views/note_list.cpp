#include "views/note_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editing.h"
#include "views/note_list_model.h"
#include "views/note_order.h"
#include "views/view_links.h"

namespace vellumkit {

namespace {

// A header that draws the sort arrow to the right of a column's text.
class SortArrowHeader : public QHeaderView {
 public:
  explicit SortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  void SetArrow(int column, const QIcon& arrow) {
    m_arrows[column] = arrow;
    viewport()->update();
  }
  const QIcon& Arrow(int column) const { return m_arrows[column]; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    painter->save();
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();

    if (section < 0 || section > 2 || m_arrows[section].isNull()) return;
    const QString text = model()->headerData(section, Qt::Horizontal).toString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int x = rect.left() + margin + fontMetrics().horizontalAdvance(text) + 2;
    if (x + 16 > rect.right()) return;
    painter->drawPixmap(x, rect.top() + (rect.height() - 16) / 2, m_arrows[section].pixmap(16));
  }

 private:
  QIcon m_arrows[3];
};

QTableView* List() { return App().mainWindow->controls.list; }
NoteListModel* ListModel() { return App().mainWindow->controls.listModel; }

}  // namespace

void CreateList(MainWindow& window) {
  EnterOperation("CreateList");
  auto* list = new QTableView(&window);
  MainWindow::SetControlId(list, kNoteList);
  list->setGeometry(170, 90, 225, 250);
  auto* model = new NoteListModel(App().Notes, list);
  list->setHorizontalHeader(new SortArrowHeader(list));
  list->setModel(model);
  list->verticalHeader()->hide();
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  list->setShowGrid(true);
  list->setWordWrap(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* header = list->horizontalHeader();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  const AppSettings& settings = App().Settings;
  const int widths[] = {settings.wCol1, settings.wCol2, settings.wCol3};
  for (int column = 0; column < 3; ++column) header->resizeSection(column, widths[column]);
  QObject::connect(header, &QHeaderView::sectionClicked, list,
                   [](int column) { SortByName(column); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, list, [list](const QPoint& at) {
    ShowViewContextMenu(list, list->viewport()->mapToGlobal(at));
  });
  window.controls.list = list;
  window.controls.listModel = model;
  // The tree is a second picture of the list; it gets its model now that the list has one.
  auto* tree_model = new CategoryTreeModel(*model, window.controls.tree);
  window.controls.tree->setModel(tree_model);
  window.controls.treeModel = tree_model;
  ConnectViewLinks(window);
  list->show();
}

int SelectedRow() {
  const QModelIndexList selected = List()->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::size_t CurrentNote() {
  const int row = SelectedRow();
  return row < 0 ? 0 : ListModel()->NoteOfRow(row);
}

void SelectRow(int row) {
  if (row < 0 || row >= ListModel()->rowCount()) return;
  const QModelIndex index = ListModel()->index(row, NoteListModel::kName);
  List()->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  List()->scrollTo(index);
}

void LoadList() {
  EnterOperation("LoadList");
  List()->setUpdatesEnabled(false);
  ListModel()->Reload();
  if (App().Notes.UpperBound() == 0) {
    List()->setUpdatesEnabled(true);
    return;
  }
  SelectRow(0);
  List()->setUpdatesEnabled(true);
  ShowSelection();
}

void CheckAll() {
  EnterOperation("CheckAll");
  ListModel()->SetAllChecked(true);
}

void UncheckAll() {
  EnterOperation("UncheckAll");
  ListModel()->SetAllChecked(false);
}

void SortByName(int column) {
  EnterOperation("SortByName");
  const std::size_t current = CurrentNote();
  App().Settings.SortDirection ^= 1;
  if (column != NoteListModel::kName) return;
  const std::size_t moved =
      SortNotesByName(App().Notes, App().Settings.SortDirection == 1, current);
  App().Store.IsDirty = true;
  SetDirty();
  SetHeaderArrows(column);
  LoadList();
  LoadTree();
  SelectRow(ListModel()->RowOfNote(moved));
  ShowSelection();
  SelectTreeNode();
  LoadText();
}

void SetHeaderArrows(int column) {
  EnterOperation("SetHeaderArrows");
  MainWindow* window = App().mainWindow;
  auto* header = static_cast<SortArrowHeader*>(window->controls.list->horizontalHeader());
  const QIcon& arrow = window->sortArrowImages[App().Settings.SortDirection == 0 ? 0 : 1];
  for (int k = 0; k < 3; ++k) header->SetArrow(k, k == column ? arrow : QIcon());
}

QIcon HeaderArrow(int column) {
  return static_cast<SortArrowHeader*>(List()->horizontalHeader())->Arrow(column);
}

void SetHeaderCount() {
  EnterOperation("SetHeaderCount");
  const int rows = ListModel()->rowCount();
  const bool hidden = App().Notes.UpperBound() > static_cast<std::size_t>(rows);
  ListModel()->SetHeaderText(NoteListModel::kName,
                             QString("Name   (%1%2)  ").arg(hidden ? "*" : "").arg(rows));
}

}  // namespace vellumkit
