#pragma once

#include <QTableView>
#include <QTreeView>

namespace vellumkit {

// The program's list (rows in columns) and tree controls. Their rows are as high as their font
// needs, and a tree wider than its control scrolls sideways rather than cut its names short.
// While another control has the keyboard focus, their selection is drawn as an inactive one, so
// that the user sees where the keys go. To a screen reader they tell only of what they show
// (AccessibleItemView): the item that takes the focus while they have it, and a tick set or
// cleared.
class ListControl : public QTableView {
  Q_OBJECT

 public:
  explicit ListControl(QWidget* parent);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                   const QList<int>& roles) override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
};

class TreeControl : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeControl(QWidget* parent);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void updateGeometries() override;
  void reset() override;
  void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                   const QList<int>& roles) override;

 private:
  // The column as wide as the widest row in sight and the control, soon after what is shown
  // changed: the rows in sight only are measured, so that a tree of many thousand notes
  // follows a keystroke or a scroll at once. `may_narrow` after a new set of rows or a new
  // size, else it only widens, so that scrolling does not make the width jump back and forth.
  void FitColumnLater(bool may_narrow);
  void FitColumn();
  bool m_fit_pending = false;
  bool m_may_narrow = false;
};

}  // namespace vellumkit
