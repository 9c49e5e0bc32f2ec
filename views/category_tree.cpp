/*
 * Keeps a two-level tree widget in step with the note list, with categories at the top and their
 * notes below. Picture must come before loading, selecting or expanding, because it sets the list
 * and the model those methods use. LoadTree takes the list's rows in order, groups their notes by
 * category and hands the groups to the model. Selection is then translated both ways: CurrentNode
 * leads from the selected list row to a node, SelectedNoteRow from the selected node back to a
 * row.
 */
#include "views/category_tree.h"

#include <QStyleFactory>
#include <QTreeView>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/debug_trace.h"
#include "base/item_controls.h"
#include "store/database_operations.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_list_model.h"

namespace vellumkit {

CategoryTree::CategoryTree(AppState& app, Database& database, QWidget* parent)
    : m_app(app), m_database(database) {
  EnterOperation(m_app, "CreateTree");
  m_tree = new TreeControl(parent);
  SetControlId(m_tree, kCategoryTree);
  m_tree->setAccessibleName("Categories");
  m_tree->setGeometry(10, 90, 225, 250);
  // Lines between the nodes and boxed expand buttons, as a classic tree draws them.
  if (QStyle* lines = QStyleFactory::create("Windows")) {
    // setStyle takes no ownership of a style, so the tree is made its parent and deletes it with
    // itself.
    lines->setParent(m_tree);
    m_tree->setStyle(lines);
  }
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setUniformRowHeights(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click on a category opens or closes it; on a note it views the note.
  m_tree->setExpandsOnDoubleClick(true);
  m_tree->setMouseTracking(true);  // hot tracking of the node under the mouse
  m_tree->show();
}

void CategoryTree::Picture(const NoteList& list) {
  m_list = &list;
  m_model = new CategoryTreeModel(list.Model(), m_tree);
  m_tree->setModel(m_model);
}

QModelIndex CategoryTree::CurrentNode() const {
  const int row = m_list->SelectedRow();
  if (row < 0) return {};
  return m_model->NodeOfRow(m_list->Model().NodeOfRow(row));
}

// An invalid `except` equals no category index, so {} spares none; CollapseOtherCategories passes
// such an index when no note is current, and then all categories close.
void CategoryTree::SetAllExpanded(bool expanded, const QModelIndex& except) {
  for (int g = 0; g < m_model->CategoryCount(); ++g) {
    const QModelIndex category = m_model->index(g, 0);
    if (category != except) m_tree->setExpanded(category, expanded);
  }
}

void CategoryTree::LoadTree() {
  EnterOperation(m_app, "LoadTree");
  m_tree->setUpdatesEnabled(false);
  NoteListModel& rows = m_list->Model();
  std::vector<std::size_t> notes(static_cast<std::size_t>(rows.rowCount()));
  for (int r = 0; r < rows.rowCount(); ++r) notes[static_cast<std::size_t>(r)] = rows.NoteOfRow(r);
  m_model->Rebuild(GroupByCategory(m_database.Notes, notes), m_database.Notes.TextCodePage());
  // Needs the nodes of Rebuild. The reset in there dropped the view's selection and closed its
  // categories, so a caller that wants the current note shown calls SelectTreeNode after LoadTree.
  rows.NodesBuilt();
  m_tree->setUpdatesEnabled(true);
}

void CategoryTree::SelectTreeNode() {
  EnterOperation(m_app, "SelectTreeNode");
  const QModelIndex node = CurrentNode();
  if (!node.isValid()) {
    // clear() drops the current index along with the selection, so SelectedNoteRow then gives 0
    // and NoteSelected false.
    m_tree->selectionModel()->clear();
    return;
  }
  m_tree->expand(node.parent());
  m_tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  m_tree->scrollTo(node);
}

void CategoryTree::CollapseAllCategories() {
  EnterOperation(m_app, "CollapseAllCategories");
  SetAllExpanded(false, {});
}

void CategoryTree::CollapseOtherCategories() {
  EnterOperation(m_app, "CollapseOtherCategories");
  SetAllExpanded(false, CurrentNode().parent());
}

void CategoryTree::ExpandAllCategories() {
  EnterOperation(m_app, "ExpandAllCategories");
  SetAllExpanded(true, {});
}

int CategoryTree::SelectedNoteRow() const {
  return m_model->RowOfNode(m_tree->selectionModel()->currentIndex());
}

bool CategoryTree::NoteSelected() const {
  return m_tree->selectionModel()->currentIndex().parent().isValid();
}

}  // namespace vellumkit
