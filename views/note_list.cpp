#include "views/note_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <utility>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/control_id.h"
#include "shell/debug_trace.h"
#include "shell/screen.h"
#include "shell/text_conversion.h"
#include "views/note_list_model.h"

namespace vellumkit {

// A header that draws the sort arrow to the right of a column's text.
class SortArrowHeader : public QHeaderView {
 public:
  explicit SortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  void SetArrow(int column, const QIcon& arrow) {
    m_arrows[column] = arrow;
    viewport()->update();
  }
  const QIcon& Arrow(int column) const { return m_arrows[column]; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    painter->save();
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();

    if (section < 0 || section > 2 || m_arrows[section].isNull()) return;
    const QString text = model()->headerData(section, Qt::Horizontal).toString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int x = rect.left() + margin + fontMetrics().horizontalAdvance(text) + 2;
    if (x + 16 > rect.right()) return;
    painter->drawPixmap(x, rect.top() + (rect.height() - 16) / 2, m_arrows[section].pixmap(16));
  }

 private:
  QIcon m_arrows[3];
};

NoteList::NoteList(AppState& app, QWidget* parent, const QIcon (&arrows)[2])
    : m_app(app), m_arrows{arrows[0], arrows[1]} {
  EnterOperation("CreateList");
  m_list = new QTableView(parent);
  SetControlId(m_list, kNoteList);
  m_list->setGeometry(170, 90, 225, 250);
  m_model = new NoteListModel(app.Notes, m_list);
  m_header = new SortArrowHeader(m_list);
  m_list->setHorizontalHeader(m_header);
  m_list->setModel(m_model);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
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
  for (int column = 0; column < 3; ++column) m_header->resizeSection(column, widths[column]);
  m_list->show();
}

int NoteList::SelectedRow() const {
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::size_t NoteList::CurrentNote() const {
  const int row = SelectedRow();
  return row < 0 ? 0 : m_model->NoteOfRow(row);
}

void NoteList::SelectRow(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex index = m_model->index(row, NoteListModel::kName);
  m_list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_list->scrollTo(index);
}

void NoteList::LoadList() {
  EnterOperation("LoadList");
  m_list->setUpdatesEnabled(false);
  m_model->Reload();
  const bool empty = m_app.Notes.UpperBound() == 0;
  if (!empty) SelectRow(0);
  m_list->setUpdatesEnabled(true);
  // Every rebuild counts its rows, so that the header never shows an old figure.
  SetHeaderCount();
  if (!empty) ShowSelection();
}

void NoteList::Forget() { m_model->Clear(); }

void NoteList::CheckAll() {
  EnterOperation("CheckAll");
  m_model->SetAllChecked(true);
}

void NoteList::UncheckAll() {
  EnterOperation("UncheckAll");
  m_model->SetAllChecked(false);
}

void NoteList::SetHeaderArrows(int column) {
  EnterOperation("SetHeaderArrows");
  const QIcon& arrow = m_arrows[m_app.Settings.SortDirection == 0 ? 0 : 1];
  for (int k = 0; k < 3; ++k) m_header->SetArrow(k, k == column ? arrow : QIcon());
}

QIcon NoteList::HeaderArrow(int column) const { return m_header->Arrow(column); }

void NoteList::SetHeaderCount() {
  EnterOperation("SetHeaderCount");
  const int rows = m_model->rowCount();
  const bool hidden = m_app.Notes.UpperBound() > static_cast<std::size_t>(rows);
  m_model->SetHeaderText(NoteListModel::kName,
                         QString("Name   (") + (hidden ? "*" : "") + QString::number(rows) + ")  ");
}

void NoteList::ShowSelection() {
  EnterOperation("ShowSelection");
  if (m_model->rowCount() == 0) return SetStatusText("Database is empty!");
  if (SelectedRow() < 0) return SetStatusText(QString());
  const NotesTable& notes = m_app.Notes;
  const std::size_t note = CurrentNote();
  const std::string_view name = notes.Trimmed(note, NoteField::Name);
  const std::string_view category = notes.Trimmed(note, NoteField::Category);
  const std::string_view date = notes.Trimmed(note, NoteField::Date);
  std::string text = name.empty() ? "<no name>" : std::string(name);
  text += category.empty() ? "  :  <no category>" : "  :  " + std::string(category);
  if (!date.empty()) text += "  :  " + std::string(date);
  SetStatusText(FromDatabaseText(text));
}

}  // namespace vellumkit
