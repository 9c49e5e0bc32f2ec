#pragma once

#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include "search/find_dialog.h"

namespace vellumkit {

class NoteViews;
class SearchTermBox;
class Database;
struct AppState;

// The searches: the find dialog, the search-term box's Enter, list and button, "Search For
// Selection" and "View All"; every one ends in FindSearchTerm or ViewAllRecords.
class SearchCommands : public QObject {
  Q_OBJECT

 public:
  // The find dialog opens over `main_window` with `control_font` and `find_icon`.
  SearchCommands(AppState& app, Database& database, NoteViews& views, SearchTermBox& box,
                 QWidget* main_window, const QFont& control_font, QIcon find_icon);
  ~SearchCommands() override;

  // Searches every note for the search term with the current options, shows the matching
  // notes and reports how many there are.
  void FindSearchTerm();
  // Puts every note back in view; marks the database changed only when one was out of it.
  void ViewAllRecords();
  // `term` becomes the search term, searched at once.
  void SearchFor(const QString& term);
  // Enter in the search-term box: the term goes first in the history, then is searched.
  void SearchFromBox();
  // "Search For Selection": the text selected in `field`, blanks and all; nothing when
  // nothing is selected.
  void OpenSearch(QWidget* field);

  // Opens the find dialog, unless it is open already.
  void DisplayFind();
  // Ends the find dialog when it is open; its options are kept.
  void EndFindDialog();
  bool FindDialogOpen() const { return m_dialog != nullptr; }
  FindDialog* Dialog() const { return m_dialog; }

 signals:
  // A right click or the menu key in the find dialog's term box.
  void findBoxContextMenuRequested(QLineEdit* field, QPoint global_position);

 private:
  AppState& m_app;
  Database& m_database;
  NoteViews& m_views;
  SearchTermBox& m_box;
  QWidget* m_main_window;
  const QFont& m_control_font;
  QIcon m_find_icon;
  QPointer<FindDialog> m_dialog;
};

}  // namespace vellumkit
