/*
 * Carries the current note between the notes table, the editor and the status bar, and adds and
 * deletes notes. LoadText joins name, category and body into one text with CR LF between them, and
 * ApplyChanges takes that text apart at its first two line breaks. After an addition or a deletion
 * the list is reloaded before the tree, because the tree pictures the list's rows; then the
 * selection, the editor and the status text follow. The state is reached through App() and its
 * main window, so both must exist before a call.
 */
#include "views/note_editing.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <utility>

#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "shell/text_conversion.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_list_model.h"

namespace vellumkit {

namespace {

MainControls& Controls() { return App().mainWindow->controls; }

// The editor's text with CR LF line ends, as the database keeps text.
std::string EditorText() {
  // The editor separates lines with a bare '\n'; ApplyChanges searches for the CR LF made here.
  return ToDatabaseText(Controls().editor->toPlainText().replace('\n', "\r\n"));
}

void MarkChanged() {
  App().Store.IsDirty = true;
  SetDirty();
}

}  // namespace

void LoadText() {
  EnterOperation("LoadText");
  QPlainTextEdit* editor = Controls().editor;
  const std::size_t note = CurrentNote();
  // Text the program sets is no edit of the user's.
  const QSignalBlocker quiet(editor);
  if (SelectedRow() < 0) {
    editor->setPlainText(QString());
    editor->setReadOnly(true);
    return;
  }
  const NoteRecord& record = std::as_const(App().Notes)[note];
  const std::string text = std::string(ReadField(record.Name)) + "\r\n" +
                           std::string(ReadField(record.Category)) + "\r\n" +
                           std::string(ReadField(record.Text));
  editor->setReadOnly(false);
  editor->setPlainText(FromDatabaseText(text).replace("\r\n", "\n"));
}

void ApplyChanges() {
  EnterOperation("ApplyChanges");
  const int row = SelectedRow();
  if (row < 0) return;  // nothing is shown, so nothing was edited
  NoteRecord& record = App().Notes[CurrentNote()];
  const std::string text = EditorText();
  // For "Ideas", "Work" and "Call" on three lines, first_break is 5 and second_break 11: the
  // category is the 11 - 5 - 2 = 4 characters from 7, the body starts at 13. Without a first break
  // the whole text is the name and the rest is empty; with just one, all that follows it is the
  // category.
  const std::size_t first_break = text.find("\r\n");
  const std::size_t second_break =
      first_break == std::string::npos ? std::string::npos : text.find("\r\n", first_break + 2);
  AssignField(record.Name, std::string_view(text).substr(0, first_break));
  const std::string_view category =
      first_break == std::string::npos
          ? std::string_view()
          : std::string_view(text).substr(first_break + 2, second_break == std::string::npos
                                                               ? std::string::npos
                                                               : second_break - first_break - 2);
  AssignField(record.Text, second_break == std::string::npos
                               ? std::string_view()
                               : std::string_view(text).substr(second_break + 2));
  AssignField(record.Date, CDate());
  // Comes before the tree is updated below, since the note nodes take their names from the list
  // model.
  Controls().listModel->NameChanged(row);
  // Compared as stored, so that a change of letter case counts as a change.
  NoteRecord changed;
  // The new category goes through a scratch record, so that both sides of the comparison have the
  // form AssignField gives a field.
  AssignField(changed.Category, category);
  if (RawField(changed.Category) != RawField(record.Category)) {
    AssignField(record.Category, category);
    // A new category moves the note to another group, which takes a rebuild, and the rebuild loses
    // the tree's selection. Otherwise repainting the one node is enough.
    LoadTree();
    SelectTreeNode();
  } else {
    Controls().treeModel->NoteRenamed(Controls().listModel->NodeOfRow(row));
  }
  MarkChanged();
  ShowSelection();
}

void AddNewRecord() {
  EnterOperation("AddNewRecord");
  NotesTable& notes = App().Notes;
  const NoteRecord& current = std::as_const(notes)[CurrentNote()];
  // Copied out before Append, because `current` refers into the table and adding a record may move
  // the others.
  char category[NoteRecord::kCategoryWidth];
  std::copy(std::begin(current.Category), std::end(current.Category), category);
  NoteRecord& added = notes.Append();
  AssignField(added.Name, "<new name>");
  std::copy(std::begin(category), std::end(category), added.Category);
  AssignField(added.Date, CDate());
  AssignField(added.InView, "1");
  AssignField(added.Node, "-");
  AssignField(added.Text, "-");
  MarkChanged();
  LoadList();
  LoadTree();
  // The list has a row for the new note only after LoadList, and LoadText below shows whichever
  // row is selected, so the selection is set between the two.
  SelectRow(Controls().listModel->rowCount() - 1);
  ShowSelection();
  SelectTreeNode();
  LoadText();
}

void DeleteChecked() {
  EnterOperation("DeleteChecked");
  QTableView* list = Controls().list;
  // The command acts only while the list has the focus, so it deletes no note while the user is
  // typing in the editor.
  if (!list->hasFocus()) return;
  NoteListModel& rows = *Controls().listModel;
  const int selected = SelectedRow();
  std::vector<std::size_t> doomed;
  int ticked_above = 0;
  for (int r = 0; r < rows.rowCount(); ++r) {
    // The selected row counts as chosen even without a tick, and is taken once if it has one. With
    // no selection `selected` is negative and matches no row, so the ticks alone decide.
    if (!rows.IsChecked(r) && r != selected) continue;
    doomed.push_back(rows.NoteOfRow(r));
    // Tells how far the rows below move up. With row 4 selected and rows 1 and 3 ticked, three
    // notes go and this becomes 2; the new row is 4 - 2 = 2, where old row 5 now stands.
    if (rows.IsChecked(r) && selected >= 0 && r < selected) ++ticked_above;
  }
  if (doomed.empty()) {
    App().desktop->Beep();
    return SetStatusText("No Notes checked/selected ...");
  }
  if (App().Settings.ConfirmDelete == 1) {
    const QString question =
        QString("Delete %1 checked/selected Notes?")
            .arg(QString::fromStdString(FormatProfileNumber(static_cast<int>(doomed.size()))));
    if (MsgBoxX(question, mb::kOkCancel | mb::kIconQuestion, "Delete") != mb::kIdOk) {
      SetStatusText("Delete cancelled ...");
      App().desktop->Beep();
      return;
    }
  }
  App().Notes.Remove(std::move(doomed));
  MarkChanged();
  LoadList();
  LoadTree();
  LoadText();
  if (selected >= 0) {
    // The note after the deleted current one, or the last note.
    const int row =
        std::min<int>(selected - ticked_above, static_cast<int>(App().Notes.UpperBound()) - 1);
    list->setFocus();
    SelectRow(row);
  }
  ShowSelection();
  SelectTreeNode();
}

void ShowSelection() {
  EnterOperation("ShowSelection");
  if (Controls().listModel->rowCount() == 0) return SetStatusText("Database is empty!");
  if (SelectedRow() < 0) return SetStatusText(QString());
  const NoteRecord& note = std::as_const(App().Notes)[CurrentNote()];
  const std::string_view name = ReadField(note.Name);
  const std::string_view category = ReadField(note.Category);
  const std::string_view date = ReadField(note.Date);
  // A note without name and date in the category Work reads "<no name>  :  Work": name and
  // category get a placeholder when empty, the date is left out.
  std::string text = name.empty() ? "<no name>" : std::string(name);
  text += category.empty() ? "  :  <no category>" : "  :  " + std::string(category);
  if (!date.empty()) text += "  :  " + std::string(date);
  SetStatusText(FromDatabaseText(text));
}

}  // namespace vellumkit
