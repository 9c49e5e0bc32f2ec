/*
 * Presents a list or a tree as one numbered run of children and translates between child number,
 * row with shown column, and model index. Lookups work out a child number and go through child(),
 * which makes the header or cell on first request and keeps its id in m_made. Cells store no text
 * or state; they read the view and the model at each call. Shown columns are also worked out
 * afresh each time, but made cells and a tree's rows stay until Forget(), which must run whenever
 * rows move, appear or vanish.
 */
#include "base/accessible_item_view.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace vellumkit {

namespace {

// A part of a list or a tree, which has no object of its own and no children.
class PartAccessible : public QAccessibleInterface {
 public:
  explicit PartAccessible(const AccessibleItemView* table) : m_table(table) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_table->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return const_cast<AccessibleItemView*>(m_table); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  // Not owned. The table deletes its parts in its own destructor, so the pointer holds for as long
  // as a part lives.
  const AccessibleItemView* m_table;
};

// The header of one shown column, the model's column `section`.
class HeaderAccessible : public PartAccessible {
 public:
  HeaderAccessible(const AccessibleItemView* table, int section)
      : PartAccessible(table), m_section(section) {}

  // A header whose column is dragged shut stays cached but invalid, and becomes valid again when
  // the column is widened.
  bool isValid() const override { return m_table->ShownHeader() && Column() >= 0; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    // A shut column gives -1 here, for which columnDescription() returns an empty text.
    return m_table->columnDescription(Column());
  }
  QRect rect() const override {
    QHeaderView* header = m_table->ShownHeader();
    if (!header) return {};
    // The section's position already takes horizontal scrolling into account, so it can be mapped
    // from the header's viewport to the screen directly.
    const QRect on_header(header->sectionViewportPosition(m_section), 0,
                          header->sectionSize(m_section), header->height());
    return QRect(header->viewport()->mapToGlobal(on_header.topLeft()), on_header.size());
  }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override { return {}; }
  // Its place among the shown columns, -1 once it is shut.
  int Column() const { return m_table->ShownColumnOf(m_section); }

 private:
  int m_section;
};

// One cell of a list, or one node of a tree. A cell that can be ticked is a check box, which
// Toggle ticks or clears.
class ItemAccessible : public PartAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
 public:
  ItemAccessible(const AccessibleItemView* table, const QModelIndex& index)
      : PartAccessible(table), m_index(index) {}

  const QPersistentModelIndex& Index() const { return m_index; }

  // The persistent index turns invalid when its row is removed, and View() turns null when the
  // widget is gone; a cell may still be held by a reader in both cases.
  bool isValid() const override { return m_index.isValid() && m_table->View(); }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    return m_index.data(Qt::DisplayRole).toString();
  }
  QRect rect() const override {
    QAbstractItemView* view = m_table->View();
    const QRect on_viewport = view->visualRect(m_index);
    return QRect(view->viewport()->mapToGlobal(on_viewport.topLeft()), on_viewport.size());
  }
  // In a tree the node role wins even for a node that can be ticked; its tick then shows only in
  // state().
  QAccessible::Role role() const override {
    if (m_table->role() == QAccessible::Tree) return QAccessible::TreeItem;
    return Checkable() ? QAccessible::CheckBox : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    QAbstractItemView* view = m_table->View();
    // A cell that is partly in view counts as on screen.
    if (!view->viewport()->rect().intersects(view->visualRect(m_index))) state.offscreen = true;
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Comparing pointers works because child() returns the same object for the same cell until
    // Forget(). When the current index lies in a hidden column, the row's first shown cell is the
    // focused one.
    state.focused = view->hasFocus() && m_table->CellOf(view->currentIndex()) == this;
    if (Checkable()) {
      state.checkable = true;
      // A partly checked item is reported as not checked.
      state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    if (m_table->role() == QAccessible::Tree && m_index.model()->hasChildren(m_index)) {
      const bool open = static_cast<QTreeView*>(view)->isExpanded(m_index);
      state.expandable = true;
      state.expanded = open;
      state.collapsed = !open;
    }
    return state;
  }
  // Each base interface sits at its own address inside the object, so the pointer must be cast to
  // the requested base before it becomes void*; returning plain `this` would give the caller a
  // wrong address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override {
    return m_table->View()->selectionModel()->isSelected(m_index);
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // A cell that is no longer shown has column -1, and a hidden header has no cells; both lead to
    // null and so to an empty list.
    QAccessibleInterface* header = m_table->HeaderCell(columnIndex());
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return Place().second; }
  int rowIndex() const override { return Place().first; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return const_cast<AccessibleItemView*>(m_table); }

  // QAccessibleActionInterface
  QStringList actionNames() const override {
    return Checkable() ? QStringList{toggleAction()} : QStringList{};
  }
  // A ticked item is cleared, while an unticked or partly ticked one becomes ticked. The change
  // goes through the model's setData(), so the model may refuse it. The index gives out only a
  // const model, hence the cast.
  void doAction(const QString& name) override {
    if (name != toggleAction() || !Checkable()) return;
    const bool ticked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const_cast<QAbstractItemModel*>(m_index.model())
        ->setData(m_index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == toggleAction() ? QStringList{"Space"} : QStringList{};
  }

 private:
  bool Checkable() const { return m_index.flags() & Qt::ItemIsUserCheckable; }
  // Looked up at each call, as the place changes when columns open or shut; (-1, -1) means not
  // shown.
  std::pair<int, int> Place() const {
    return m_table->PlaceOf(m_index).value_or(std::pair{-1, -1});
  }

  QPersistentModelIndex m_index;
};

}  // namespace

// The view must be a QTreeView or a QTableView: exactly one of the two pointers is then set, and
// the methods below use m_table without a check whenever m_tree is null.
AccessibleItemView::AccessibleItemView(QAbstractItemView* view)
    : QAccessibleWidget(view,
                        qobject_cast<QTreeView*>(view) ? QAccessible::Tree : QAccessible::Table),
      m_tree(qobject_cast<QTreeView*>(view)),
      m_table(qobject_cast<QTableView*>(view)) {}

// The parts point back to this object, so they have to go first.
AccessibleItemView::~AccessibleItemView() { Forget(); }

// Deletes the interfaces themselves, so no pointer from child() or CellOf() may be used after this
// call. Resetting the row list makes the next TreeRows() walk the tree again.
void AccessibleItemView::Forget() {
  for (const QAccessible::Id id : std::as_const(m_made)) QAccessible::deleteAccessibleInterface(id);
  m_made.clear();
  m_tree_rows.reset();
}

QAbstractItemView* AccessibleItemView::View() const {
  return qobject_cast<QAbstractItemView*>(object());
}

QHeaderView* AccessibleItemView::ShownHeader() const {
  if (m_tree) return m_tree->isHeaderHidden() ? nullptr : m_tree->header();
  QHeaderView* header = m_table->horizontalHeader();
  return header->isHidden() ? nullptr : header;
}

// Lists the columns by their model number, not by the order they may have been dragged into. A
// width of 0 counts as shut: widths 145, 0 and 80 give {0, 2}.
std::vector<int> AccessibleItemView::ShownColumns() const {
  std::vector<int> shown;
  const QAbstractItemModel* model = View()->model();
  const int columns = model ? model->columnCount(View()->rootIndex()) : 0;
  const QHeaderView* header = m_tree ? m_tree->header() : m_table->horizontalHeader();
  for (int column = 0; column < columns; ++column) {
    if (!header->isSectionHidden(column) && header->sectionSize(column) > 0) {
      shown.push_back(column);
    }
  }
  return shown;
}

// Walks from the first top node down through indexBelow(), which skips the contents of closed
// nodes and ends with an invalid index. An empty tree is remembered as an empty list, so it is not
// walked again. The reference holds until Forget().
const std::vector<QPersistentModelIndex>& AccessibleItemView::TreeRows() const {
  if (!m_tree_rows) {
    m_tree_rows.emplace();
    const QAbstractItemModel* model = m_tree->model();
    if (model && model->rowCount(m_tree->rootIndex()) > 0) {
      for (QModelIndex node = model->index(0, 0, m_tree->rootIndex()); node.isValid();
           node = m_tree->indexBelow(node)) {
        m_tree_rows->push_back(node);
      }
    }
  }
  return *m_tree_rows;
}

int AccessibleItemView::columnCount() const {
  return m_tree ? 1 : static_cast<int>(ShownColumns().size());
}

int AccessibleItemView::rowCount() const {
  if (m_tree) return static_cast<int>(TreeRows().size());
  const QAbstractItemModel* model = View()->model();
  return model ? model->rowCount(View()->rootIndex()) : 0;
}

// This is also the child number of the first cell: 0 when the header is hidden.
int AccessibleItemView::HeaderCount() const { return ShownHeader() ? columnCount() : 0; }

QModelIndex AccessibleItemView::IndexAt(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  if (m_tree) return TreeRows()[static_cast<std::size_t>(row)];
  return View()->model()->index(row, SectionOf(column), View()->rootIndex());
}

std::optional<std::pair<int, int>> AccessibleItemView::PlaceOf(const QModelIndex& index) const {
  // Rows and columns mean something only within the view's own model, so an index from another
  // one, such as the source behind a proxy, has no place.
  if (!index.isValid() || index.model() != View()->model()) return std::nullopt;
  if (m_tree) {
    const std::vector<QPersistentModelIndex>& rows = TreeRows();
    // The search takes time in proportion to the shown nodes. A node inside a closed branch is not
    // in the list and gets no place.
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row] == index) return std::pair{static_cast<int>(row), 0};
    }
    return std::nullopt;
  }
  const int column = ShownColumnOf(index.column());
  if (column < 0) return std::nullopt;
  return std::pair{index.row(), column};
}

// The reverse of SectionOf(): with columns 0 and 2 shown, section 2 is shown column 1 and section
// 1 gives -1.
int AccessibleItemView::ShownColumnOf(int section) const {
  if (m_tree) return section == 0 ? 0 : -1;
  const std::vector<int> columns = ShownColumns();
  const auto found = std::find(columns.begin(), columns.end(), section);
  return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

QAccessibleInterface* AccessibleItemView::CellOf(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  // A cell of a hidden column stands for its row, which shows its first shown cell.
  std::optional<std::pair<int, int>> place = PlaceOf(index);
  if (!place && !m_tree && columnCount() > 0) place = std::pair{index.row(), 0};
  if (!place) return nullptr;
  // With a header and 2 shown columns, the cell in row 4, column 1 is child 2 + 4 * 2 + 1 = 11.
  return child(HeaderCount() + place->first * columnCount() + place->second);
}

// Headers come first among the children, so a header's shown column is also its child number.
QAccessibleInterface* AccessibleItemView::HeaderCell(int column) const {
  return column >= 0 && column < HeaderCount() ? child(column) : nullptr;
}

QAccessibleInterface* AccessibleItemView::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const int headers = HeaderCount();
  // Undoes the numbering of CellOf(): with 2 headers and 2 columns, child 11 gives row 9 / 2 = 4
  // and column 9 % 2 = 1. With no column shown, childCount() is 0 and the check above has already
  // returned, so this never divides by zero.
  const int row = index < headers ? -1 : (index - headers) / columnCount();
  const int column = index < headers ? index : (index - headers) % columnCount();
  // The key holds the model's column rather than the shown one, so a cell is found again after
  // another column has opened or shut.
  const std::pair key{row, SectionOf(column)};
  if (const auto made = m_made.constFind(key); made != m_made.constEnd()) {
    return QAccessible::accessibleInterface(*made);
  }
  QAccessibleInterface* made = nullptr;
  if (row < 0) {
    made = new HeaderAccessible(this, key.second);
  } else {
    made = new ItemAccessible(this, IndexAt(row, column));
  }
  // Registering hands the interface to QAccessible, which owns it from here on; the id kept here
  // is what Forget() needs to delete it.
  m_made.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

int AccessibleItemView::childCount() const { return HeaderCount() + rowCount() * columnCount(); }

int AccessibleItemView::indexOfChild(const QAccessibleInterface* child) const {
  if (!child || child->parent() != this) return -1;
  // The role tells which class to cast to: an item is a tree item, a check box or a cell, never a
  // column header.
  if (child->role() == QAccessible::ColumnHeader) {
    return static_cast<const HeaderAccessible*>(child)->Column();
  }
  const auto place = PlaceOf(static_cast<const ItemAccessible*>(child)->Index());
  return place ? HeaderCount() + place->first * columnCount() + place->second : -1;
}

QAccessibleInterface* AccessibleItemView::childAt(int x, int y) const {
  QAbstractItemView* view = View();
  // A point over empty space gives an invalid index, for which CellOf() returns null.
  return CellOf(view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* AccessibleItemView::focusChild() const {
  return View()->hasFocus() ? CellOf(View()->currentIndex()) : nullptr;
}

void* AccessibleItemView::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleItemView::cellAt(int row, int column) const {
  // The column needs its own check, as the sum below would run on into the next row: with 2
  // columns, row 0, column 3 would give the cell in row 1, column 1.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  return child(HeaderCount() + row * columnCount() + column);
}

int AccessibleItemView::SectionOf(int column) const {
  if (column < 0 || column >= columnCount()) return -1;
  return m_tree ? 0 : ShownColumns()[static_cast<std::size_t>(column)];
}

QString AccessibleItemView::columnDescription(int column) const {
  const int section = SectionOf(column);
  if (section < 0) return {};
  return View()->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

QList<QAccessibleInterface*> AccessibleItemView::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const QModelIndex& index : View()->selectionModel()->selectedIndexes()) {
    // CellOf() would turn a selected cell of a hidden column into the row's first shown cell and
    // list that one twice. A row selected across three columns, one of them hidden, thus gives two
    // cells.
    if (PlaceOf(index)) cells << CellOf(index);
  }
  return cells;
}

// Counting makes every selected shown cell that does not exist yet.
int AccessibleItemView::selectedCellCount() const {
  return static_cast<int>(selectedCells().size());
}

QList<int> AccessibleItemView::selectedRows() const {
  QList<int> rows;
  for (int row = 0; row < rowCount(); ++row) {
    if (isRowSelected(row)) rows << row;
  }
  return rows;
}

int AccessibleItemView::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

// The row's first shown cell speaks for the whole row. With no column shown the index is invalid,
// and no row counts as selected.
bool AccessibleItemView::isRowSelected(int row) const {
  const QModelIndex index = IndexAt(row, 0);
  return index.isValid() && View()->selectionModel()->isSelected(index);
}

// Replaces the selection with this row and also makes its first shown cell the current one, so the
// keyboard position moves along.
bool AccessibleItemView::selectRow(int row) {
  const QModelIndex index = IndexAt(row, 0);
  if (!index.isValid()) return false;
  View()->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

// The cells are kept by row number. After an insertion at row 2, the key of row 2 would still find
// the cell whose item has moved to row 3. Changed data needs nothing, because text and ticks are
// read from the model when asked for.
void AccessibleItemView::modelChange(QAccessibleTableModelChangeEvent* event) {
  // A cell keeps its item through a change of the item's data; other changes move the cells.
  if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) Forget();
}

}  // namespace vellumkit
