#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <vector>

#include "events/all_events.h"

namespace vellumkit {

// The rows of the all-events list (508): "Name", "Event", "Date" and the hidden "Pos", as
// the notes held them when the window opened. The texts are the notes' own and are
// converted only as they are shown.
class AllEventsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  AllEventsModel(std::vector<EventRow> rows, CodePage code_page, QObject* parent);

  // The note in row `row` (counted from 0).
  std::size_t NoteOfRow(int row) const { return m_rows[static_cast<std::size_t>(row)].pos; }
  // A click on the header of `column` (counted from 0), sorted with the run's direction;
  // the selection and the current row move with their rows.
  void ColumnClicked(EventSort& sort, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<EventRow> m_rows;
  CodePage m_code_page;
};

}  // namespace vellumkit
