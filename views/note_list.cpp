/*
 * Builds the table of notes and keeps its selection, its header and the status line in step with
 * the rows of a NoteListModel. The model decides which notes have rows; the code here turns the
 * selected row into a table index and a row number into a selection. A reload resets the model,
 * which drops the selection, so the first row is selected again before the rows are counted and
 * the note is described.
 */
#include "views/note_list.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/debug_trace.h"
#include "base/item_controls.h"
#include "base/screen.h"
#include "base/text_conversion.h"
#include "store/database_operations.h"
#include "views/note_list_model.h"
#include "views/sort_arrow_header.h"

namespace vellumkit {

NoteList::NoteList(AppState& app, Database& database, QWidget* parent, const QIcon (&arrows)[2])
    : m_app(app), m_database(database), m_arrows{arrows[0], arrows[1]} {
  EnterOperation(m_app, "CreateList");
  m_list = new ListControl(parent);
  SetControlId(m_list, kNoteList);
  m_list->setAccessibleName("Notes");
  m_list->setGeometry(170, 90, 225, 250);
  m_model = new NoteListModel(database.Notes, m_list);
  m_header = new SortArrowHeader(m_list);
  m_list->setHorizontalHeader(m_header);
  m_list->setModel(m_model);
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Tab leaves the list for the next control; the arrow keys move between the notes.
  m_list->setTabKeyNavigation(false);
  m_header->setStretchLastSection(false);
  m_header->setMinimumSectionSize(0);
  m_header->setSectionsClickable(true);
  m_header->setHighlightSections(false);
  const AppSettings& settings = app.Settings;
  const int widths[] = {settings.wCol1, settings.wCol2, settings.wCol3};
  // The header has sections to resize only once the model is set, so the widths come after
  // setModel.
  for (int column = 0; column < 3; ++column) m_header->resizeSection(column, widths[column]);
  m_list->show();
}

int NoteList::SelectedRow() const {
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

// Table indices of notes start at 1, which leaves 0 free to mean that no row is selected; rows
// start at 0 and use -1 for that.
std::size_t NoteList::CurrentNote() const {
  const int row = SelectedRow();
  return row < 0 ? 0 : m_model->NoteOfRow(row);
}

void NoteList::SelectRow(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex index = m_model->index(row, NoteListModel::kName);
  // Moves the current index together with the selection, so that the arrow keys go on from this
  // row. The Rows flag matters to SelectedRow: selectedRows lists a row only when all its columns
  // are selected.
  m_list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_list->scrollTo(index);
}

void NoteList::LoadList() {
  EnterOperation(m_app, "LoadList");
  m_list->setUpdatesEnabled(false);
  m_model->Reload();
  const bool empty = m_database.Notes.UpperBound() == 0;
  if (!empty) SelectRow(0);
  m_list->setUpdatesEnabled(true);
  // Every rebuild counts its rows, so that the header never shows an old figure.
  SetHeaderCount();
  if (!empty) ShowSelection();
}

void NoteList::Forget() { m_model->Clear(); }

void NoteList::CheckAll() {
  EnterOperation(m_app, "CheckAll");
  m_model->SetAllChecked(true);
}

void NoteList::UncheckAll() {
  EnterOperation(m_app, "UncheckAll");
  m_model->SetAllChecked(false);
}

void NoteList::SetHeaderArrows(int column) {
  EnterOperation(m_app, "SetHeaderArrows");
  // Direction 0 takes the first icon, any other value the second. The columns that are not named
  // get an empty icon, which takes away an arrow set earlier.
  const QIcon& arrow = m_arrows[m_app.Settings.SortDirection == 0 ? 0 : 1];
  for (int k = 0; k < 3; ++k) m_header->SetArrow(k, k == column ? arrow : QIcon());
}

void NoteList::SetHeaderCount() {
  EnterOperation(m_app, "SetHeaderCount");
  const int rows = m_model->rowCount();
  // Reload gives a row to each note in view, so fewer rows than notes means that some are hidden:
  // 12 rows for 40 notes make "Name   (*12)  ".
  const bool hidden = m_database.Notes.UpperBound() > static_cast<std::size_t>(rows);
  m_model->SetHeaderText(NoteListModel::kName,
                         QString("Name   (") + (hidden ? "*" : "") + QString::number(rows) + ")  ");
}

void NoteList::ShowSelection() {
  EnterOperation(m_app, "ShowSelection");
  if (m_model->rowCount() == 0) return SetStatusText(m_app, "Database is empty!");
  if (SelectedRow() < 0) return SetStatusText(m_app, QString());
  const NotesTable& notes = m_database.Notes;
  const std::size_t note = CurrentNote();
  const std::string_view name = notes.Trimmed(note, NoteField::Name);
  const std::string_view category = notes.Trimmed(note, NoteField::Category);
  const std::string_view date = notes.Trimmed(note, NoteField::Date);
  std::string text = name.empty() ? "<no name>" : std::string(name);
  text += category.empty() ? "  :  <no category>" : "  :  " + std::string(category);
  if (!date.empty()) text += "  :  " + std::string(date);
  // The fields are joined as bytes of the database's code page and converted once, at the end; the
  // literals between them are ASCII, which is the same in Windows-1252 and UTF-8. A note with no
  // name and no date in category "Work" reads "<no name>  :  Work".
  SetStatusText(m_app, FromDatabaseText(text, notes.TextCodePage()));
}

}  // namespace vellumkit
