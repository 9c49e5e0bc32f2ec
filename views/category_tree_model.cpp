/*
 * Serves the grouped notes to a tree view as two levels without an object per node: an index's
 * internalId tells the level and the category, its row the place under the parent. Rebuild takes
 * the groups and fills a reverse table from list row to category and place, so that NodeOfRow and
 * RowOfNode undo each other. Note names are not kept here but read from the list model on demand,
 * which is why a reset of the list empties the tree too.
 */
#include "views/category_tree_model.h"

#include "base/text_conversion.h"
#include "views/note_list_model.h"

namespace vellumkit {

namespace {

// internalId of a category node; a note node holds its category's position + 1.
constexpr quintptr kCategory = 0;

}  // namespace

CategoryTreeModel::CategoryTreeModel(const NoteListModel& list, QObject* parent)
    : QAbstractItemModel(parent), m_list(list) {
  // The tree is a picture of the list's rows: when they go, its nodes go with them.
  connect(&list, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    beginResetModel();
    m_groups.clear();
    m_texts.clear();
    m_place_of_row.clear();
  });
  // Closes the reset opened above, so the tree's reset spans the list's and no view asks for nodes
  // while the rows are being replaced.
  connect(&list, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

void CategoryTreeModel::Rebuild(std::vector<CategoryGroup> groups, CodePage code_page) {
  beginResetModel();
  m_groups = std::move(groups);
  m_texts.clear();
  // The groups must come from the list's present rows, since their row numbers index this table
  // unchecked. A row that no group names keeps -1, for which NodeOfRow returns an invalid index.
  m_place_of_row.assign(static_cast<std::size_t>(m_list.rowCount()), {-1, -1});
  for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
    m_texts << FromDatabaseText(m_groups[static_cast<std::size_t>(g)].text, code_page);
    const std::vector<int>& rows = m_groups[static_cast<std::size_t>(g)].rows;
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
      // If group 2 has the rows {1, 4}, entry 3 becomes {2, 1}. NodeOfRow(4) then makes an index
      // with row 1 and internalId 3, and RowOfNode reads rows[1] of group 2, which is 4 again.
      m_place_of_row[static_cast<std::size_t>(rows[static_cast<std::size_t>(k)] - 1)] = {g, k};
    }
  }
  endResetModel();
}

QModelIndex CategoryTreeModel::NodeOfRow(int row) const {
  if (row < 1 || row > static_cast<int>(m_place_of_row.size())) return {};
  const auto [group, place] = m_place_of_row[static_cast<std::size_t>(row - 1)];
  if (group < 0) return {};
  return createIndex(place, 0, static_cast<quintptr>(group) + 1);
}

int CategoryTreeModel::RowOfNode(const QModelIndex& node) const {
  if (!node.isValid() || node.internalId() == kCategory) return 0;
  return m_groups[node.internalId() - 1].rows[static_cast<std::size_t>(node.row())];
}

// The list model must hold the new name before this call, as the view answers the signal by
// reading it through data().
void CategoryTreeModel::NoteRenamed(int row) {
  const QModelIndex node = NodeOfRow(row);
  if (node.isValid()) emit dataChanged(node, node, {Qt::DisplayRole});
}

QModelIndex CategoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) {
    return row < static_cast<int>(m_groups.size()) ? createIndex(row, 0, kCategory) : QModelIndex();
  }
  if (parent.internalId() != kCategory) return {};
  const auto& rows = m_groups[static_cast<std::size_t>(parent.row())].rows;
  return row < static_cast<int>(rows.size())
             ? createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1)
             : QModelIndex();
}

QModelIndex CategoryTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kCategory) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kCategory);
}

int CategoryTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(m_groups.size());
  if (parent.internalId() != kCategory) return 0;
  return static_cast<int>(m_groups[static_cast<std::size_t>(parent.row())].rows.size());
}

int CategoryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CategoryTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  if (index.internalId() == kCategory) return m_texts[index.row()];
  // RowOfNode counts rows from 1, the list model from 0.
  return m_list.data(m_list.index(RowOfNode(index) - 1, NoteListModel::kName), Qt::DisplayRole);
}

}  // namespace vellumkit
