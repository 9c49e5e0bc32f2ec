#include "base/item_controls.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "base/accessibility.h"

namespace vellumkit {

namespace {

// An inactive selection: a pale tint of the selection's colour, under the ordinary text.
void SetInactiveSelection(QAbstractItemView* view) {
  QPalette palette = view->palette();
  const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const auto mix = [](int a, int b) { return (a * 35 + b * 65) / 100; };
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   QColor(mix(active.red(), base.red()), mix(active.green(), base.green()),
                          mix(active.blue(), base.blue())));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::Text));
  view->setPalette(palette);
}

void DrawInactiveWithoutFocus(const QAbstractItemView* view, QStyleOptionViewItem* option) {
  if (!view->hasFocus()) option->state &= ~QStyle::State_Active;
}

void AnnounceChecks(QAbstractItemView* view, const QModelIndex& top_left,
                    const QModelIndex& bottom_right, const QList<int>& roles) {
  if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)) return;
  // One tick, or the current row's among many (Check All): a screen reader hears of the
  // boxes it can be at, not of thousands.
  const QModelIndex current = view->currentIndex();
  const QModelIndex& row = top_left == bottom_right ? top_left : current;
  if (row.row() < top_left.row() || row.row() > bottom_right.row()) return;
  for (int column = top_left.column(); column <= bottom_right.column(); ++column) {
    const QModelIndex box = row.siblingAtColumn(column);
    if (box.flags() & Qt::ItemIsUserCheckable) return AnnounceCheckState(view, box);
  }
}

// The control takes the focus before a screen reader hears of it: its item follows.
void AnnounceFocusedItemLater(QAbstractItemView* view) {
  QMetaObject::invokeMethod(
      view, [view] { AnnounceFocusedItem(view, view->currentIndex()); }, Qt::QueuedConnection);
}

}  // namespace

ListControl::ListControl(QWidget* parent) : QTableView(parent) {
  InstallAccessibility();
  SetInactiveSelection(this);
  // Rows of one height, the font's: a list of many thousand notes is laid out without
  // measuring each one.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ListControl::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  }
}

// The table view's own announcements count its hidden header and columns; these do not.
void ListControl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  AnnounceFocusedItem(this, current);
}

void ListControl::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
}

void ListControl::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                              const QList<int>& roles) {
  QTableView::dataChanged(top_left, bottom_right, roles);
  AnnounceChecks(this, top_left, bottom_right, roles);
}

void ListControl::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  DrawInactiveWithoutFocus(this, option);
}

void ListControl::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
  AnnounceFocusedItemLater(this);
}

void ListControl::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

TreeControl::TreeControl(QWidget* parent) : QTreeView(parent) {
  InstallAccessibility();
  SetInactiveSelection(this);
  // Its one column is as wide as the widest name in sight, and at least as wide as the control.
  header()->setStretchLastSection(false);
  header()->setResizeContentsPrecision(0);
  // Opening or closing a node changes which rows are shown.
  const auto shown_rows_changed = [this] {
    ForgetAccessibleItems(this);
    FitColumnLater(false);
  };
  connect(this, &QTreeView::expanded, this, shown_rows_changed);
  connect(this, &QTreeView::collapsed, this, shown_rows_changed);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FitColumnLater(false); });
}

void TreeControl::reset() {
  QTreeView::reset();
  FitColumnLater(true);
}

void TreeControl::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                              const QList<int>& roles) {
  QTreeView::dataChanged(top_left, bottom_right, roles);
  // A name typed longer widens the column at once; the row's own width is all it costs.
  if (top_left == bottom_right && top_left.column() == 0) {
    const QRect row = visualRect(top_left);
    if (row.isValid()) {
      const int wanted = row.left() + horizontalOffset() + sizeHintForIndex(top_left).width();
      if (wanted > columnWidth(0)) setColumnWidth(0, wanted);
    }
    return;
  }
  FitColumnLater(false);
}

void TreeControl::FitColumnLater(bool may_narrow) {
  m_may_narrow = m_may_narrow || may_narrow;
  if (m_fit_pending) return;
  m_fit_pending = true;
  QMetaObject::invokeMethod(
      this, [this] { FitColumn(); }, Qt::QueuedConnection);
}

void TreeControl::FitColumn() {
  m_fit_pending = false;
  const int wanted = std::max(sizeHintForColumn(0), viewport()->width());
  if (wanted > columnWidth(0) || m_may_narrow) setColumnWidth(0, wanted);
  m_may_narrow = false;
}

void TreeControl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  AnnounceFocusedItem(this, current);
}

void TreeControl::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
}

void TreeControl::initViewItemOption(QStyleOptionViewItem* option) const {
  QTreeView::initViewItemOption(option);
  DrawInactiveWithoutFocus(this, option);
}

void TreeControl::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  viewport()->update();
  AnnounceFocusedItemLater(this);
}

void TreeControl::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

// A new size of the control, or a scroll bar come or gone.
void TreeControl::updateGeometries() {
  QTreeView::updateGeometries();
  FitColumnLater(true);
}

}  // namespace vellumkit
