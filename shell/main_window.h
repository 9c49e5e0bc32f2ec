#pragma once

#include <QFont>
#include <QIcon>
#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/debug_trace.h"
#include "base/screen.h"
#include "shell/command_table.h"
#include "shell/icons.h"
#include "shell/main_controls.h"
#include "shell/menus.h"
#include "shell/window_placement.h"
#include "store/database_operations.h"

class QToolButton;

namespace vellumkit {

class EventCommands;
class FileCommands;
class NoteViews;
class OnlineUpdate;
class SearchCommands;
class SearchTermBox;
class Printer;
class ViewWindows;
struct AppState;

// The program's one main window. Its controls sit where the layout rules put them, by
// pixel, with no layout manager. It owns every part of the program that lives as long as it
// does (the open database, the views, the searches, the file commands, the debug trace, the
// icons) and shows what the operations of every subsystem report (Screen).
class MainWindow : public QWidget, public Screen {
  Q_OBJECT

 public:
  // The value every copy of the program stores in its main window, by which a second copy
  // recognises the first one's window.
  static constexpr unsigned kMarker = 0x564B4D57;

  // `app` and `printer` outlive the window.
  MainWindow(AppState& app, Printer& printer);
  ~MainWindow() override;

  AppState& app;
  Database database;
  // Where the editor's selection is printed.
  Printer& printer;
  MainControls controls;
  Menus menus;
  QMap<int, QToolButton*> toolButtons;  // by command
  QFont controlFont;
  QFont noteFont;
  QIcon sortArrowImages[2];  // "xsortup", "xsortdown"
  IconCache icons;
  DebugTrace trace;
  WindowPlacement placement{this};
  std::unique_ptr<NoteViews> views;
  std::unique_ptr<SearchTermBox> searchTermBox;
  std::unique_ptr<SearchCommands> search;
  std::unique_ptr<FileCommands> files;
  std::unique_ptr<EventCommands> events;
  // The view-only note windows.
  std::unique_ptr<ViewWindows> viewWindows;
  std::unique_ptr<OnlineUpdate> onlineUpdate;
  CommandTable commands;

  // Runs `step` once the window has shown its first frame, posted behind it (at once, posted,
  // when the frame is shown already): what the first screen does not need follows it.
  void AfterFirstFrame(std::function<void()> step);

  // Routes one command of a toolbar button, menu item or key to its operation.
  void Command(int command);
  // What a close asks first, and what the window's end does; both are the start-up's.
  void SetCloseSteps(std::function<bool()> may_close, std::function<void()> on_destroy);
  // The program ended without asking (a signal): a close still to come goes ahead unasked
  // and ends nothing again.
  void StopAsking() { m_asking = false; }

  // The control with that identifier (500 to 507), or null before it is made.
  QWidget* Control(int id) const;
  void StoreMarker();
  bool HasMarker() const;
  QString StatusText() const;
  // Keeps the window above all others, or not, as the "On Top" option says.
  void ApplyOnTop();
  // Refreshes the layout of the controls for the current size and options.
  void LayOut();
  // Shows `menu` at `global_position` for the context-menu request of a text field (see
  // RouteTextFieldMenu): the field takes the focus first, so that the menu's commands act on
  // it.
  void ShowTextFieldMenu(QWidget* field, QMenu* menu, QPoint global_position);

  // Screen
  void ShowStatus(const QString& text) override;
  void ShowDirty(bool dirty) override;
  void ShowTitle() override;
  void ShowOptions() override;
  void ShowNoteFont() override;
  void ForgetNotes() override;
  void Trace(const QString& line) override;
  QRect Frame() const override;
  bool MayEnd() override;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> m_may_close;
  std::function<void()> m_on_destroy;
  bool m_ending = false;
  bool m_asking = true;
  bool m_frame_shown = false;
  std::function<void()> m_after_first_frame;
};

}  // namespace vellumkit
