/*
 * Carries out the event, bookmark and count commands, joining the database's notes to the views.
 * Reports, event rows and bookmark edits come from plain functions without widgets; the commands
 * turn their results into message boxes, a window or reloaded note text, and those that write
 * notes also call MarkChanged. The sort state lives here because each all-events window is a new
 * local object that holds only a reference to it.
 */
#include "events/event_commands.h"

#include <QTreeView>
#include <ctime>
#include <utility>
#include <vector>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/text_conversion.h"
#include "events/all_events_window.h"
#include "events/bookmarks.h"
#include "events/category_counts.h"
#include "events/event_report.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "store/database_operations.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

namespace {

// The direct children of a tree node: for a category, the notes under it.
std::size_t CountChildNodes(const QModelIndex& node) {
  // The node must be valid, since an invalid index has no model to ask.
  return static_cast<std::size_t>(node.model()->rowCount(node));
}

}  // namespace

EventCommands::EventCommands(AppState& app, Database& database, NoteViews& views,
                             SearchCommands& search, SearchTermBox& box, QWidget* main_window,
                             const QFont& note_font, QIcon logo)
    : m_app(app),
      m_database(database),
      m_views(views),
      m_search(search),
      m_box(box),
      m_main_window(main_window),
      m_note_font(note_font),
      m_logo(std::move(logo)) {}

void EventCommands::DisplayEventReport() {
  EnterOperation(m_app, "DisplayEventReport");
  // One reading of the clock: a report made across midnight still speaks of one day.
  const std::tm now = m_app.desktop->Now();
  // std::tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
  const CalendarDate today{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
  MsgBoxX(
      m_app,
      FromDatabaseText(EventReportText(m_database.Notes, today), m_database.Notes.TextCodePage()),
      mb::kIconInformation, "Events");
}

void EventCommands::DisplayAllEvents() {
  EnterOperation(m_app, "DisplayAllEvents");
  AllEventsWindow window(AllEventRows(m_database.Notes), m_database.Notes.TextCodePage(), m_sort,
                         m_note_font, m_logo, m_main_window);
  // The lambda can hold the local window by reference: it runs while exec() below is active, and
  // destroying the window ends the connection.
  connect(&window, &AllEventsWindow::noteChosen, this, [this, &window](std::size_t note) {
    // With every note in view, list row j holds note j.
    m_search.ViewAllRecords();
    // Rows count from 0 and notes from 1, so note 3 is row 2; this holds only once the full list
    // is in place.
    m_views.List().SelectRow(static_cast<int>(note) - 1);
    window.close();
    emit listFocusRequested();
  });
  window.exec();
}

void EventCommands::AddBookmark() {
  EnterOperation(m_app, "AddBookmark");
  // A note that was not written needs neither a reload nor the changed mark.
  if (!AddBookmarkToNote(m_database.Notes, m_views.List().CurrentNote())) return;
  m_views.LoadText();
  m_database.MarkChanged();
}

void EventCommands::ShowAllBookmarks() {
  EnterOperation(m_app, "ShowAllBookmarks");
  const QString marker = FromDatabaseText(kBookmarkMarker, m_database.Notes.TextCodePage());
  m_box.SetText(marker);
  m_search.SearchFor(marker);
}

void EventCommands::ClearAllBookmarks() {
  EnterOperation(m_app, "ClearAllBookmarks");
  ClearBookmarks(m_database.Notes);
  m_database.MarkChanged();
  // The current note may be among those rewritten, so its text is loaded again.
  m_views.LoadText();
}

void EventCommands::DisplayCategoryCounts() {
  EnterOperation(m_app, "DisplayCategoryCounts");
  const CategoryTreeModel& tree = m_views.Tree().Model();
  std::vector<CategoryCount> counts;
  // Without a parent, rowCount() gives the top-level nodes, which are the categories.
  for (int g = 0; g < tree.rowCount(); ++g) {
    const QModelIndex category = tree.index(g, 0);
    counts.push_back({category.data().toString().toStdString(), CountChildNodes(category)});
    m_views.Tree().Widget()->collapse(category);
  }
  // The category texts went in as the tree shows them, so the report comes back the same way.
  MsgBoxX(m_app, QString::fromStdString(CategoryCountReport(counts)),
          mb::kTaskModal | mb::kIconInformation, "Category Note Counts");
}

}  // namespace vellumkit
