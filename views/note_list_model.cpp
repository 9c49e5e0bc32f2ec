/*
 * Maps the rows of the list to notes of the table. Each row keeps only a table index and a tick;
 * the texts are fetched from the table whenever the view asks, so an edited note needs a change
 * signal but no copying. The indices rise from row to row, which the search for a note's row
 * relies on, and they hold only while the table keeps its order and size: after notes are removed
 * or sorted, the rows must be reloaded.
 */
#include "views/note_list_model.h"

#include <algorithm>

#include "base/text_conversion.h"

namespace vellumkit {

NoteListModel::NoteListModel(const NotesTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

void NoteListModel::Reload() {
  beginResetModel();
  m_rows.clear();
  m_rows.reserve(m_table.UpperBound());  // made once: growing, it would copy itself many times
  // Notes are numbered from 1 up to and including the upper bound. With note 2 of three out of
  // view, row 0 holds note 1 and row 1 holds note 3.
  for (std::size_t j = 1; j <= m_table.UpperBound(); ++j) {
    if (!m_table.IsInView(j)) continue;
    m_rows.push_back({j, false});
  }
  m_nodes_built = false;
  endResetModel();
}

void NoteListModel::Clear() {
  beginResetModel();
  m_rows.clear();
  m_nodes_built = false;
  endResetModel();
}

int NoteListModel::NodeOfRow(int row) const {
  // Before the tree is built the number is parsed from the text the column shows, and a text that
  // is no number gives 0. Afterwards row 4 has node 5.
  return m_nodes_built ? row + 1 : data(index(row, kNode), Qt::DisplayRole).toString().toInt();
}

void NoteListModel::NodesBuilt() {
  m_nodes_built = true;
  // An empty list has no last row to name, so no signal is sent for it.
  if (!m_rows.empty()) emit dataChanged(index(0, kNode), index(rowCount() - 1, kNode));
}

int NoteListModel::RowOfNote(std::size_t note) const {
  // The rows are in table order.
  const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), note,
                                      [](const Row& row, std::size_t n) { return row.note < n; });
  // The search stops at the first row whose note is not below the one wanted, which may be a later
  // note. With rows for notes 2, 5 and 9, note 5 gives row 1, while note 6 stops at 9 and gives
  // -1.
  return found != m_rows.end() && found->note == note ? static_cast<int>(found - m_rows.begin())
                                                      : -1;
}

void NoteListModel::SetAllChecked(bool checked) {
  for (Row& row : m_rows) row.checked = checked;
  if (!m_rows.empty()) {
    // One signal covers the whole column, so that the view repaints once and not for each row.
    emit dataChanged(index(0, kName), index(rowCount() - 1, kName), {Qt::CheckStateRole});
  }
}

void NoteListModel::NameChanged(int row) {
  emit dataChanged(index(row, kName), index(row, kName), {Qt::DisplayRole});
}

void NoteListModel::SetHeaderText(int column, const QString& text) {
  m_headers[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int NoteListModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below a cell, so a valid parent has none; Qt asks with an invalid parent
  // for the table itself.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int NoteListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant NoteListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Row& row = m_rows[static_cast<std::size_t>(index.row())];
  if (role == Qt::CheckStateRole && index.column() == kName) {
    return row.checked ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kName:
      return FromDatabaseText(m_table.Trimmed(row.note, NoteField::Name), m_table.TextCodePage());
    case kPos:
      return QString::number(row.note);
    default:
      return m_nodes_built ? QString::number(index.row() + 1)
                           : FromDatabaseText(m_table.Trimmed(row.note, NoteField::Node),
                                              m_table.TextCodePage());
  }
}

bool NoteListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kName || role != Qt::CheckStateRole) return false;
  // Only a full tick counts as checked; a partial one clears the row.
  m_rows[static_cast<std::size_t>(index.row())].checked =
      value.value<Qt::CheckState>() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // The check box answers clicks only with this flag; it stands in the name column, the one column
  // for which data and setData know a check state.
  if (index.column() == kName) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant NoteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section > 2) return {};
  if (role == Qt::DisplayRole) return m_headers[section];
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace vellumkit
