/*
 * Ties the list, the category tree and the editor together so that all three show the same note.
 * The list's selection decides which note that is: a choice in the tree first moves the list, and
 * the editor is then loaded from the list. Handlers act on the other views only while their own
 * view has the keyboard focus, which keeps one selection from setting off the other in a circle.
 * Typing travels the other way, from the editor into the table and on to the row, the tree and the
 * status line. Operations that add, remove or reorder notes change the table first and then
 * rebuild everything through Refresh.
 */
#include "views/note_views.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeView>
#include <utility>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/screen.h"
#include "base/text_field_menu.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_list_model.h"
#include "views/note_order.h"

namespace vellumkit {

NoteViews::NoteViews(AppState& app, Database& database, QWidget* parent, const QIcon (&arrows)[2])
    : m_app(app), m_database(database) {
  m_tree = std::make_unique<CategoryTree>(app, database, parent);
  m_list = std::make_unique<NoteList>(app, database, parent, arrows);
  m_tree->Picture(*m_list);
  m_editor = std::make_unique<NoteEditor>(app, database, parent);
  // The links reach into the widgets and selection models of all three views, so they are made
  // last.
  ConnectLinks();
}

// Defined here, where the classes of the three views are complete, as a unique_ptr needs in order
// to delete them.
NoteViews::~NoteViews() = default;

void NoteViews::ConnectLinks() {
  QTableView* list = m_list->Widget();
  QTreeView* tree = m_tree->Widget();
  QPlainTextEdit* editor = m_editor->Widget();
  list->installEventFilter(this);
  tree->installEventFilter(this);
  // Mouse events of a scroll area arrive at its viewport and focus events at the widget itself, so
  // the filter has to sit on both.
  list->viewport()->installEventFilter(this);
  tree->viewport()->installEventFilter(this);
  // The connection belongs to the selection model the list has now; setting another model on the
  // list would bring a new one without this link.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &NoteViews::ListSelectionChanged);
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &NoteViews::TreeSelectionChanged);
  connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this, &NoteViews::SortByName);
  connect(editor, &QPlainTextEdit::textChanged, this,
          [this] { emit commandRequested(kCmdEditorChanged); });
  const std::pair<QAbstractScrollArea*, int> menus[] = {{list, kNoteList}, {tree, kCategoryTree}};
  for (const auto& [control, id] : menus) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control, id](const QPoint& at) {
              // The position comes in coordinates of the viewport, not of the whole control, so
              // the viewport has to map it to the screen.
              emit contextMenuRequested(id, control->viewport()->mapToGlobal(at));
            });
  }
  RouteTextFieldMenu(editor, [this](QPoint at) { emit contextMenuRequested(kNoteEditor, at); });
}

bool NoteViews::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Gaining the focus selects nothing new, so no selection signal comes; the handler is called
    // by hand to bring the other views to this one's choice.
    if (watched == m_list->Widget()) ListSelectionChanged();
    if (watched == m_tree->Widget()) TreeSelectionChanged();
  }
  // A double click anywhere in the list views the selected note (or beeps when there is
  // none), on a row or not; in the tree it does so while a note is selected.
  if (event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == m_list->Widget()->viewport() ||
        (watched == m_tree->Widget()->viewport() && m_tree->NoteSelected())) {
      emit commandRequested(kCmdViewNote);
    }
  }
  // The filter only listens: returning false lets the view handle the event as usual.
  return false;
}

// A new selection in the list, or the list gaining the focus.
void NoteViews::ListSelectionChanged() {
  m_list->ShowSelection();
  // When the tree or Refresh moved the selection, the status line is all there is to do here; the
  // one who moved it sees to the tree and the editor.
  if (!m_list->Widget()->hasFocus()) return;
  m_tree->SelectTreeNode();
  LoadText();
}

// A new selection in the tree, or the tree gaining the focus: a note node moves the list to
// its row; a category node leaves the list as it is.
void NoteViews::TreeSelectionChanged() {
  if (!m_tree->Widget()->hasFocus()) return;
  const int row = m_tree->SelectedNoteRow();
  // The tree counts note rows from 1 and the list from 0, so the tree's row 3 selects the list's
  // row 2. Below 1 there is no note row, and the editor keeps to the list's note.
  if (row >= 1) m_list->SelectRow(row - 1);
  LoadText();
}

void NoteViews::Refresh(Selection selection) {
  m_list->LoadList();
  m_tree->LoadTree();
  // The note wins over the row: the row is used only when no note is given or the note is not
  // listed. LoadList has already selected and described row 0, so only a later row needs
  // selecting, and a row past the end leaves the first one selected.
  const int listed = selection.note == 0 ? -1 : m_list->Model().RowOfNote(selection.note);
  const int row = listed >= 0 ? listed : selection.row;
  if (row > 0 && row < m_list->Model().rowCount()) {
    m_list->SelectRow(row);
    m_list->ShowSelection();
  }
  m_tree->SelectTreeNode();
  LoadText();
}

void NoteViews::ForgetNotes() {
  m_list->Forget();
  // With note 0 shown, ApplyChanges returns at once, so nothing can be written into a note that is
  // gone.
  m_editor->LoadText(0);
}

void NoteViews::LoadText() {
  // The standing word belongs to the note that was being typed into, so it ends with each load of
  // the editor.
  m_standing_note.clear();
  m_editor->LoadText(m_list->CurrentNote());
}

void NoteViews::ApplyChanges() {
  // The typing belongs to the note the editor shows, so that index is used and not the list's
  // selection. Its row may be -1, when the list does not hold it; the table is still written.
  const std::size_t note = m_editor->ShownNote();
  if (note == 0) return;  // nothing is shown, so nothing was edited
  const NoteEditor::Change change = m_editor->ApplyChanges();
  NoteListModel& rows = m_list->Model();
  const int row = rows.RowOfNote(note);
  if (row >= 0) rows.NameChanged(row);
  if (change.category_changed) {
    // A changed category can move the note to another branch, so the tree is rebuilt; otherwise
    // renaming the one node is enough.
    m_tree->LoadTree();
    m_tree->SelectTreeNode();
  } else if (row >= 0) {
    m_tree->Model().NoteRenamed(rows.NodeOfRow(row));
  }
  m_database.MarkChanged();
  // Comes before the messages below, which then replace the description in the status line.
  m_list->ShowSelection();
  // One line says all that happened to the typing.
  QStringList said;
  if (change.became_unicode) said << m_database.UnicodeNote();
  if (!change.refused.isEmpty()) {
    m_app.desktop->Beep();
    said << "\"" + change.refused + "\" was not taken: " + change.refusal;
  }
  if (!change.cut.isEmpty()) {
    // Characters beyond ASCII take more than one byte each in UTF-8.
    const QString widths = m_database.Notes.TextCodePage() == CodePage::Utf8
                               ? "a name of 50 bytes, a category of 50 and a text of 5000"
                               : "a name of 50 characters, a category of 50 and a text of 5000";
    said << "A note holds " + widths + ": the " + change.cut.join(" and the ") +
                (change.cut.size() == 1 ? " went past it and was" : " went past them and were") +
                " cut there.";
  }
  // The word that the database now holds Unicode text stays while this note is typed into.
  if (change.became_unicode) m_standing_note = said.first();
  // At later changes became_unicode is false again. If there is nothing else to say, the kept word
  // is shown once more, since ShowSelection has just written over it.
  if (said.isEmpty() && !m_standing_note.isEmpty()) said << m_standing_note;
  if (!said.isEmpty()) SetStatusText(m_app, said.join("  "));
}

void NoteViews::AddNewRecord() {
  EnterOperation(m_app, "AddNewRecord");
  NotesTable& notes = m_database.Notes;
  // The new note takes the category of the current one, and is appended, so its index is the new
  // upper bound.
  notes.Append({"<new name>", notes.Stored(m_list->CurrentNote(), NoteField::Category),
                CDate(m_app.desktop->Now()), "-", "1", "-"});
  m_database.MarkChanged();
  Refresh({.note = notes.UpperBound()});
  // Has to follow Refresh, which loads the new note into the editor; a selection made earlier
  // would be lost with the old text.
  m_editor->SelectName();
}

void NoteViews::DeleteChecked() {
  EnterOperation(m_app, "DeleteChecked");
  QTableView* list = m_list->Widget();
  if (!list->hasFocus()) return;
  const NoteListModel& rows = m_list->Model();
  const int selected = m_list->SelectedRow();
  std::vector<std::size_t> doomed;
  int ticked_above = 0;
  for (int r = 0; r < rows.rowCount(); ++r) {
    // The selected row goes too, ticked or not, but is listed once even when it is both.
    if (!rows.IsChecked(r) && r != selected) continue;
    doomed.push_back(rows.NoteOfRow(r));
    if (rows.IsChecked(r) && selected >= 0 && r < selected) ++ticked_above;
  }
  if (doomed.empty()) {
    m_app.desktop->Beep();
    return SetStatusText(m_app, "No Notes checked/selected ...");
  }
  if (m_app.Settings.ConfirmDelete == 1) {
    const QString question =
        "Delete " + QString::fromStdString(FormatProfileNumber(static_cast<int>(doomed.size()))) +
        " checked/selected Notes?";
    if (MsgBoxX(m_app, question, mb::kOkCancel | mb::kIconQuestion, "Delete") != mb::kIdOk) {
      SetStatusText(m_app, "Delete cancelled ...");
      m_app.desktop->Beep();
      return;
    }
  }
  m_database.RemoveNotes(std::move(doomed));
  m_database.MarkChanged();
  // The note after the deleted current one, or the last note.
  const int row = selected < 0 ? -1
                               : std::min<int>(selected - ticked_above,
                                               static_cast<int>(m_database.Notes.UpperBound()) - 1);
  Refresh({.row = row});
  if (selected >= 0) list->setFocus();
}

void NoteViews::SortByName(int column) {
  EnterOperation(m_app, "SortByName");
  // Taken before the sort, which gives the notes new indices; SortNotesByName returns where this
  // one went, so that Refresh can select it again.
  const std::size_t current = m_list->CurrentNote();
  m_app.Settings.SortDirection ^= 1;
  if (column != NoteListModel::kName) return;
  const std::size_t moved =
      SortNotesByName(m_database.Notes, m_app.Settings.SortDirection == 1, current);
  m_database.MarkChanged();
  m_list->SetHeaderArrows(column);
  Refresh({.note = moved});
}

void NoteViews::SetNoteFont(const QFont& font) {
  for (QWidget* control :
       {static_cast<QWidget*>(m_list->Widget()), static_cast<QWidget*>(m_tree->Widget()),
        static_cast<QWidget*>(m_editor->Widget())}) {
    control->setFont(font);
  }
}

}  // namespace vellumkit
