#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <optional>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QTableView;
class QTreeView;

namespace vellumkit {

// A list (a table view of rows) or a tree as a screen reader reads it: only what a sighted
// user sees. A list's columns are the ones wider than nothing; a hidden header is no part of
// it; a tree's rows are the nodes that are shown, its categories open or closed. Children:
// first the header of each shown column, then the cells row by row; a cell that can be
// ticked is a check box. The cells are made when asked for and forgotten when the rows change.
class AccessibleItemView : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit AccessibleItemView(QAbstractItemView* view);
  ~AccessibleItemView() override;

  // The cell that shows `index` (a hidden column's: the row's first shown cell); null for an
  // index that is not shown.
  QAccessibleInterface* CellOf(const QModelIndex& index) const;
  // The rows changed: every cell made so far is forgotten.
  void Forget();

  // QAccessibleInterface
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // What the cells read of the view.
  QAbstractItemView* View() const;
  QModelIndex IndexAt(int row, int column) const;
  // The model's column that shown column `column` is, and the other way round; -1 for none.
  int SectionOf(int column) const;
  int ShownColumnOf(int section) const;
  // The row and the shown column of `index`; nothing when it is not shown.
  std::optional<std::pair<int, int>> PlaceOf(const QModelIndex& index) const;
  // The header over the columns, or null when it is hidden.
  QHeaderView* ShownHeader() const;
  QAccessibleInterface* HeaderCell(int column) const;

 private:
  std::vector<int> ShownColumns() const;
  const std::vector<QPersistentModelIndex>& TreeRows() const;
  int HeaderCount() const;

  QTreeView* m_tree;    // null for a list
  QTableView* m_table;  // null for a tree
  mutable std::optional<std::vector<QPersistentModelIndex>> m_tree_rows;
  // The cells made so far by their row and the model's column, the headers by row -1: a column
  // dragged open or shut renumbers the children, not the cells.
  mutable QHash<std::pair<int, int>, QAccessible::Id> m_made;
};

}  // namespace vellumkit
