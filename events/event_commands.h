#pragma once

#include <QIcon>
#include <QObject>

#include "events/all_events.h"

class QFont;

namespace vellumkit {

class NoteViews;
class SearchCommands;
class SearchTermBox;
class Database;
struct AppState;

// The commands of the events, the bookmarks and the count reports: the event report, the
// all-events window with the run's one sort direction, adding, showing and clearing
// bookmarks, and the category count report.
class EventCommands : public QObject {
  Q_OBJECT

 public:
  // The all-events window opens over `main_window` with its list in `note_font` as that
  // font stands at the moment, and the icon `logo`.
  EventCommands(AppState& app, Database& database, NoteViews& views, SearchCommands& search,
                SearchTermBox& box, QWidget* main_window, const QFont& note_font, QIcon logo);

  // The events of the five days before today, of today and of the five days after, in a
  // message box; today is read once for the whole report.
  void DisplayEventReport();
  // The modal all-events window; returns once it has closed. A double click shows every
  // note, selects the chosen one in the note list and closes the window.
  void DisplayAllEvents();
  // Bookmarks the current note, unless it holds a bookmark already.
  void AddBookmark();
  // Searches for the bookmark marker with the options in force, the box showing it.
  void ShowAllBookmarks();
  // Takes every bookmark out of every note, without asking.
  void ClearAllBookmarks();
  // The number of notes under each category of the tree, in a message box; every category
  // is left collapsed.
  void DisplayCategoryCounts();

 signals:
  // A note was chosen in the all-events window: the note list is to take the keyboard
  // focus once that window has gone.
  void listFocusRequested();

 private:
  AppState& m_app;
  Database& m_database;
  NoteViews& m_views;
  SearchCommands& m_search;
  SearchTermBox& m_box;
  QWidget* m_main_window;
  const QFont& m_note_font;
  QIcon m_logo;
  EventSort m_sort;
};

}  // namespace vellumkit
