#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <vector>

#include "windows/view_placement.h"

class QPlainTextEdit;
class QWidget;

namespace vellumkit {

class NoteList;
class ViewWindow;
class Database;
struct AppState;

// The view-only note windows of the run: any number of them, also of one note, each placed
// where the cascade says and kept on the screen when it opens.
class ViewWindows : public QObject {
  Q_OBJECT

 public:
  // The windows show the note selected in `list`, in `note_font` as it is when each opens;
  // `main_window` owns them and positions are counted from its client area.
  ViewWindows(AppState& app, Database& database, const NoteList& list, const QFont& note_font,
              QWidget* main_window);
  ~ViewWindows() override;

  // "View": a window for the note of the list's selected row; a beep when none is.
  void ViewSelectedNote();
  // Opens a window for the record `note`, captioned `name`.
  void OpenViewWindow(const QString& name, std::size_t note);
  // "Close Window": closes the view window that holds the keyboard focus.
  void CloseViewWindow();
  // "Use As First Position": the focused view window's corner becomes the first position.
  void UseAsFirstPosition();
  // "Close All Windows": closes every view window; the cascade starts again.
  void CloseAllViewWindows();

  // The open windows, in the order they were opened.
  std::vector<ViewWindow*> Windows() const;
  const ViewPlacement& Placement() const { return m_placement; }

 signals:
  // A right click or the menu key in the text box of a view window.
  void contextMenuRequested(QPlainTextEdit* text_box, QPoint global_position);

 private:
  // A position counted from the main window's client area, on the screen, and back.
  QPoint OnScreen(Point corner) const;
  Point FromClientArea(QPoint on_screen) const;
  ViewWindow* FocusedWindow() const;
  void Moved(ViewWindow* window, QPoint corner);
  void Closing(ViewWindow* window);

  AppState& m_app;
  Database& m_database;
  const NoteList& m_list;
  const QFont& m_note_font;
  QWidget* m_main_window;
  ViewPlacement m_placement;
  std::vector<QPointer<ViewWindow>> m_windows;
};

}  // namespace vellumkit
