#include "windows/view_windows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/text_conversion.h"
#include "store/database_operations.h"
#include "views/note_list.h"
#include "views/note_list_model.h"
#include "views/shown_note_text.h"
#include "windows/view_window.h"

namespace vellumkit {

namespace {

constexpr QSize kClientArea{300, 260};

// The frame's widths that the move rule adds: the side border, which a window manager draws
// thin, and the caption above the client area.
FrameMetrics FrameMetricsOf(const QWidget& window) {
  const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  return {frame.left(), frame.left(), frame.top() - frame.left()};
}

// `frame` on the screen moved inside the virtual desktop with its margin, wherever the
// desktop's own corner is.
QPoint KeptOnScreen(AppState& app, const QRect& frame) {
  EnterOperation(app, "KeepWindowOnScreen");
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->virtualGeometry() : QRect();
  const Point corner = KeepWindowOnScreen(
      {frame.left() - desktop.left(), frame.top() - desktop.top(), frame.width(), frame.height()},
      {desktop.width(), desktop.height()});
  return {corner.x + desktop.left(), corner.y + desktop.top()};
}

}  // namespace

ViewWindows::ViewWindows(AppState& app, Database& database, const NoteList& list,
                         const QFont& note_font, QWidget* main_window)
    : m_app(app),
      m_database(database),
      m_list(list),
      m_note_font(note_font),
      m_main_window(main_window) {}

ViewWindows::~ViewWindows() = default;

void ViewWindows::ViewSelectedNote() {
  EnterOperation(m_app, "ViewSelectedNote");
  const int row = m_list.SelectedRow();
  if (row < 0) return m_app.desktop->Beep();
  const NoteListModel& rows = m_list.Model();
  OpenViewWindow(rows.index(row, NoteListModel::kName).data().toString(), rows.NoteOfRow(row));
}

void ViewWindows::OpenViewWindow(const QString& name, std::size_t note) {
  EnterOperation(m_app, "OpenViewWindow");
  const Point corner = m_placement.Opened(m_app.Settings);
  auto* window = new ViewWindow(
      name,
      FromDatabaseText(ShownNoteText(m_database.Notes, note), m_database.Notes.TextCodePage()),
      m_note_font, m_main_window);
  m_windows.emplace_back(window);
  connect(window, &ViewWindow::moved, this, [this, window](QPoint at) { Moved(window, at); });
  connect(window, &ViewWindow::closing, this, [this, window] { Closing(window); });
  connect(window, &ViewWindow::contextMenuRequested, this,
          [this, window](QPoint at) { emit contextMenuRequested(window->TextBox(), at); });
  // The window is framed only once it shows: until then the main window's frame, drawn by
  // the same window manager, stands in for its own.
  const QMargins frame =
      m_main_window->windowHandle() ? m_main_window->windowHandle()->frameMargins() : QMargins();
  const QRect outer(OnScreen(corner), kClientArea.grownBy(frame));
  window->ShowAt(KeptOnScreen(m_app, outer));
}

void ViewWindows::CloseViewWindow() {
  EnterOperation(m_app, "CloseViewWindow");
  if (ViewWindow* window = FocusedWindow()) window->close();
}

void ViewWindows::UseAsFirstPosition() {
  EnterOperation(m_app, "UseAsFirstPosition");
  if (const ViewWindow* window = FocusedWindow()) {
    vellumkit::UseAsFirstPosition(m_app.Settings,
                                  FromClientArea(window->frameGeometry().topLeft()));
  }
}

void ViewWindows::CloseAllViewWindows() {
  EnterOperation(m_app, "CloseAllViewWindows");
  // Each window leaves the list as it closes.
  for (ViewWindow* window : Windows()) window->close();
  m_placement.ClosedAll(m_app.Settings);
}

std::vector<ViewWindow*> ViewWindows::Windows() const {
  std::vector<ViewWindow*> windows;
  for (const QPointer<ViewWindow>& window : m_windows) {
    if (window) windows.push_back(window);
  }
  return windows;
}

QPoint ViewWindows::OnScreen(Point corner) const {
  return m_main_window->mapToGlobal(QPoint(corner.x, corner.y));
}

Point ViewWindows::FromClientArea(QPoint on_screen) const {
  const QPoint corner = m_main_window->mapFromGlobal(on_screen);
  return {corner.x(), corner.y()};
}

// The view window whose text box (or the window itself) has the keyboard focus.
ViewWindow* ViewWindows::FocusedWindow() const {
  const QWidget* focused = QApplication::focusWidget();
  if (!focused) return nullptr;
  for (ViewWindow* window : Windows()) {
    if (window == focused->window()) return window;
  }
  return nullptr;
}

void ViewWindows::Moved(ViewWindow* window, QPoint corner) {
  m_placement.Moved(FromClientArea(corner), FrameMetricsOf(*window));
}

void ViewWindows::Closing(ViewWindow* window) {
  const auto listed = std::find(m_windows.begin(), m_windows.end(), window);
  if (listed == m_windows.end()) return;  // closed once already
  m_windows.erase(listed);
  m_placement.Closed();
}

}  // namespace vellumkit
