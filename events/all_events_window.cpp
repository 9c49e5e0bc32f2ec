#include "events/all_events_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <utility>

#include "base/control_id.h"
#include "base/dialog_frame.h"
#include "base/item_controls.h"
#include "events/all_events_model.h"

namespace vellumkit {

namespace {

constexpr int kEventList = 508;
constexpr int kColumnWidths[] = {140, 110, 100, 0};

}  // namespace

AllEventsWindow::AllEventsWindow(std::vector<EventRow> rows, CodePage code_page, EventSort& sort,
                                 const QFont& note_font, const QIcon& logo, QWidget* main_window)
    : QDialog(main_window), m_sort(sort) {
  AskForCloseButtonOnly(this);
  setWindowTitle("All Events:");
  setWindowIcon(logo);
  setFixedSize(350, 250);  // no sizing border
  // The client area, not the frame, goes 150 right of and below the main window's.
  setGeometry(QRect(main_window->mapToGlobal(QPoint(150, 150)), size()));
  const std::size_t count = rows.size();

  m_list = new ListControl(this);
  SetControlId(m_list, kEventList);
  m_list->setAccessibleName("Events");
  m_list->setGeometry(0, 0, 350, 250);
  m_list->setFont(note_font);
  m_list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  // The columns fill the list's width but for its sunken edge: a scroll bar for those few
  // pixels would only hide the last row.
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setTabKeyNavigation(false);
  QHeaderView* header = m_list->horizontalHeader();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  m_model = new AllEventsModel(std::move(rows), code_page, m_list);
  m_list->setModel(m_model);
  for (int column = 0; column < 4; ++column) header->resizeSection(column, kColumnWidths[column]);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { m_model->ColumnClicked(m_sort, column); });
  m_list->viewport()->installEventFilter(this);

  setWindowTitle(QString::fromStdString(AllEventsCaption(count)));
  FixSizeToFitCaption(this);
}

std::size_t AllEventsWindow::SelectedNote() const {
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  return selected.isEmpty() ? 0 : m_model->NoteOfRow(selected.front().row());
}

bool AllEventsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit noteChosen(SelectedNote());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void AllEventsWindow::keyPressEvent(QKeyEvent* event) {
  // Enter on a row does what a double click does, for those who use the keyboard; Esc is the
  // close box (the dialog's own handling).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    emit noteChosen(SelectedNote());
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace vellumkit
