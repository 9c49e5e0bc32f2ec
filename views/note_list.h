#pragma once

#include <QIcon>
#include <cstddef>

class QTableView;
class QWidget;

namespace vellumkit {

class NoteListModel;
class SortArrowHeader;
class Database;
struct AppState;

// The note list (500): one row per note in view, in table order, with check boxes. Its
// selected row is the current note of the whole program.
class NoteList {
 public:
  // Makes the list at (170, 90), 225 x 250, with its columns "Name", "Pos" and "Node" at the
  // widths of the settings; `arrows` are the header's "xsortup" and "xsortdown".
  NoteList(AppState& app, Database& database, QWidget* parent, const QIcon (&arrows)[2]);

  QTableView* Widget() const { return m_list; }
  NoteListModel& Model() const { return *m_model; }

  // Refills the list with the notes in view, selects the first row, describes it and counts
  // the rows in the header.
  void LoadList();
  // Lets go of every row: the notes they name are about to go.
  void Forget();
  void CheckAll();
  void UncheckAll();
  // Shows the arrow of the sort direction beside the header text of `column` only.
  void SetHeaderArrows(int column);
  // "Name   (12)  ", or "Name   (*12)  " while a search hides notes.
  void SetHeaderCount();
  // Describes the current note in the status bar.
  void ShowSelection();

  // The selected row (counted from 0), or -1.
  int SelectedRow() const;
  // The table index of the current note, or 0 when no row is selected.
  std::size_t CurrentNote() const;
  // Selects row `row` (counted from 0) as the current one and scrolls it into view; a row
  // that does not exist changes nothing.
  void SelectRow(int row);

 private:
  AppState& m_app;
  Database& m_database;
  QTableView* m_list;
  NoteListModel* m_model;
  SortArrowHeader* m_header;
  QIcon m_arrows[2];
};

}  // namespace vellumkit
