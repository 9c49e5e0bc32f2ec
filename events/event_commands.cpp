#include "events/event_commands.h"

#include <QTreeView>
#include <ctime>
#include <utility>
#include <vector>

#include "events/all_events_window.h"
#include "events/bookmarks.h"
#include "events/category_counts.h"
#include "events/event_report.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/message_box_style.h"
#include "shell/message_boxes.h"
#include "shell/text_conversion.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

namespace {

// The direct children of a tree node: for a category, the notes under it.
std::size_t CountChildNodes(const QModelIndex& node) {
  return static_cast<std::size_t>(node.model()->rowCount(node));
}

}  // namespace

EventCommands::EventCommands(AppState& app, NoteViews& views, SearchCommands& search,
                             SearchTermBox& box, QWidget* main_window, const QFont& note_font,
                             QIcon logo)
    : m_app(app),
      m_views(views),
      m_search(search),
      m_box(box),
      m_main_window(main_window),
      m_note_font(note_font),
      m_logo(std::move(logo)) {}

void EventCommands::DisplayEventReport() {
  EnterOperation("DisplayEventReport");
  // One reading of the clock: a report made across midnight still speaks of one day.
  const std::tm now = m_app.desktop->Now();
  const CalendarDate today{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
  MsgBoxX(FromDatabaseText(EventReportText(m_app.Notes, today)), mb::kIconInformation, "Events");
}

void EventCommands::DisplayAllEvents() {
  EnterOperation("DisplayAllEvents");
  AllEventsWindow window(AllEventRows(m_app.Notes), m_sort, m_note_font, m_logo, m_main_window);
  connect(&window, &AllEventsWindow::noteChosen, this, [this, &window](std::size_t note) {
    // With every note in view, list row j holds note j.
    m_search.ViewAllRecords();
    m_views.List().SelectRow(static_cast<int>(note) - 1);
    window.close();
    emit listFocusRequested();
  });
  window.exec();
}

void EventCommands::AddBookmark() {
  EnterOperation("AddBookmark");
  if (!AddBookmarkToNote(m_app.Notes, m_views.List().CurrentNote())) return;
  m_views.LoadText();
  MarkChanged();
}

void EventCommands::ShowAllBookmarks() {
  EnterOperation("ShowAllBookmarks");
  const QString marker = FromDatabaseText(kBookmarkMarker);
  m_box.SetText(marker);
  m_search.SearchFor(marker);
}

void EventCommands::ClearAllBookmarks() {
  EnterOperation("ClearAllBookmarks");
  ClearBookmarks(m_app.Notes);
  MarkChanged();
  m_views.LoadText();
}

void EventCommands::DisplayCategoryCounts() {
  EnterOperation("DisplayCategoryCounts");
  const CategoryTreeModel& tree = m_views.Tree().Model();
  std::vector<CategoryCount> counts;
  for (int g = 0; g < tree.rowCount(); ++g) {
    const QModelIndex category = tree.index(g, 0);
    counts.push_back({category.data().toString().toStdString(), CountChildNodes(category)});
    m_views.Tree().Widget()->collapse(category);
  }
  // The category texts went in as the tree shows them, so the report comes back the same way.
  MsgBoxX(QString::fromStdString(CategoryCountReport(counts)),
          mb::kTaskModal | mb::kIconInformation, "Category Note Counts");
}

}  // namespace vellumkit
