#pragma once

#include <QDialog>
#include <cstddef>
#include <vector>

#include "events/all_events.h"

class QFont;
class QIcon;
class QTableView;

namespace vellumkit {

class AllEventsModel;

// The all-events window: every event of every note in a list (508) of "Name", "Event",
// "Date" and a hidden "Pos", filled once as the window opens. It is modal, placed 150/150
// from the main window's client corner, and ends by its close box or Esc, or by a double click
// or Enter on a row.
class AllEventsWindow : public QDialog {
  Q_OBJECT

 public:
  // `sort` holds the run's one sort direction; the list shows `note_font`.
  AllEventsWindow(std::vector<EventRow> rows, CodePage code_page, EventSort& sort,
                  const QFont& note_font, const QIcon& logo, QWidget* main_window);

  QTableView* List() const { return m_list; }
  AllEventsModel& Model() const { return *m_model; }
  // The record number in the selected row's "Pos" column; 0 when no row is selected.
  std::size_t SelectedNote() const;

 signals:
  // A double click anywhere in the list, on a row or not, with SelectedNote().
  void noteChosen(std::size_t note);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter opens the selected row's note as a double click does; Esc closes the window as its
  // close box does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  EventSort& m_sort;
  AllEventsModel* m_model;
  QTableView* m_list;
};

}  // namespace vellumkit
