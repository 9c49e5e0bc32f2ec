#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "store/notes_table.h"

namespace vellumkit {

// The rows of the note list: one per note in view, in table order, each with its check
// box and the identifier of its tree node. Names are read from the table when shown.
class NoteListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kName = 0, kPos = 1, kNode = 2 };

  explicit NoteListModel(const NotesTable& table, QObject* parent = nullptr);

  // Refills the rows from the table; every tick is cleared.
  void Reload();
  // Holds no rows until the next reload.
  void Clear();
  // The table index in row `row` (counted from 0).
  std::size_t NoteOfRow(int row) const { return m_rows[static_cast<std::size_t>(row)].note; }
  // The row that lists the note at table index `note`, or -1.
  int RowOfNote(std::size_t note) const;
  // The number in the row's "Node" column: its tree node once the tree is built.
  int NodeOfRow(int row) const;
  // The tree is built: each row's "Node" column names its node, the row's own number.
  void NodesBuilt();
  bool IsChecked(int row) const { return m_rows[static_cast<std::size_t>(row)].checked; }
  void SetAllChecked(bool checked);
  // The row's name changed in the table.
  void NameChanged(int row);
  void SetHeaderText(int column, const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    std::size_t note;
    bool checked;
  };
  const NotesTable& m_table;
  std::vector<Row> m_rows;
  // Until the tree is built, the "Node" column shows each record's own Node field.
  bool m_nodes_built = false;
  QString m_headers[3] = {"Name", "Pos", "Node"};
};

}  // namespace vellumkit
