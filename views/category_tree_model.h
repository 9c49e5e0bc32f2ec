#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "views/category_groups.h"

namespace vellumkit {

class NoteListModel;

// The category tree: category nodes at the top, under each the nodes of its notes. A
// note node's item data is its list row (counted from 1); a category's is 0.
class CategoryTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit CategoryTreeModel(const NoteListModel& list, QObject* parent = nullptr);

  void Rebuild(std::vector<CategoryGroup> groups, CodePage code_page);
  // The note node of list row `row` (counted from 1); invalid when there is none.
  QModelIndex NodeOfRow(int row) const;
  // The item data of a node: the list row of a note, 0 for a category.
  int RowOfNode(const QModelIndex& node) const;
  // The name of list row `row` changed.
  void NoteRenamed(int row);
  int CategoryCount() const { return static_cast<int>(m_groups.size()); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const NoteListModel& m_list;
  std::vector<CategoryGroup> m_groups;
  QList<QString> m_texts;  // each category's text as shown
  // For list row r: its category group and its place in that group.
  std::vector<std::pair<int, int>> m_place_of_row;
};

}  // namespace vellumkit
