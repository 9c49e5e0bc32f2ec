/*
 * Serves a flat table of event rows to Qt's views. A cell's text is converted from the stored code
 * page on each request, and the note index comes out as a decimal number. The rows change only in
 * ColumnClicked, where the caller's EventSort reorders them in place between the two layout
 * signals before the persistent indexes are moved to match.
 */
#include "events/all_events_model.h"

#include <utility>

#include "base/text_conversion.h"

namespace vellumkit {

namespace {

constexpr int kColumns = 4;
constexpr const char* kHeaders[kColumns] = {"Name", "Event", "Date", "Pos"};

}  // namespace

AllEventsModel::AllEventsModel(std::vector<EventRow> rows, CodePage code_page, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_code_page(code_page) {}

void AllEventsModel::ColumnClicked(EventSort& sort, int column) {
  // Selection models save their ranges as persistent indexes on this signal, so it must come
  // before the rows move.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<std::size_t> order =
      sort.ColumnClicked(m_rows, static_cast<EventColumn>(column + 1), m_code_page);
  // Inverts the order: {2, 0, 1} gives now_at {1, 2, 0}, so the row that stood first is now
  // second.
  std::vector<int> now_at(order.size());
  for (std::size_t place = 0; place < order.size(); ++place) {
    now_at[order[place]] = static_cast<int>(place);
  }
  for (const QModelIndex& before : persistentIndexList()) {
    const int row = now_at[static_cast<std::size_t>(before.row())];
    changePersistentIndex(before, index(row, before.column()));
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int AllEventsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a cell has no children, so rows are reported only under the invalid root
  // index.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AllEventsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant AllEventsModel::data(const QModelIndex& index, int role) const {
  // Views ask for the current row even when there is none (Ctrl+C copies it): no row, no text.
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const EventRow& row = m_rows[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return FromDatabaseText(row.name, m_code_page);
    case 1:
      return FromDatabaseText(row.event, m_code_page);
    case 2:
      return FromDatabaseText(row.date, m_code_page);
    default:
      return QString::number(row.pos);
  }
}

QVariant AllEventsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kColumns) return {};
  return QString(kHeaders[section]);
}

Qt::ItemFlags AllEventsModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace vellumkit
