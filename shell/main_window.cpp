#include "shell/main_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>
#include <utility>

#include "base/accessibility.h"
#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/program_version.h"
#include "base/qt_desktop.h"
#include "base/window_arithmetic.h"
#include "events/event_commands.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "services/online_update.h"
#include "shell/toolbar.h"
#include "shell/window_layout.h"
#include "store/file_commands.h"
#include "views/note_views.h"
#include "windows/view_windows.h"

namespace vellumkit {

namespace {

constexpr const char* kMarkerProperty = "mainWindowMarker";

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

MainWindow::MainWindow(AppState& app, Printer& printer)
    : app(app), database(app), printer(printer) {
  InstallAccessibility();
  setWindowTitle("Vellumkit " + QString(kProgramVersion));
  qApp->installEventFilter(this);
  app.screen = this;
}

MainWindow::~MainWindow() {
  app.screen = nullptr;
  qApp->removeEventFilter(this);
}

void MainWindow::Command(int command) { commands.Dispatch(command); }

void MainWindow::SetCloseSteps(std::function<bool()> may_close, std::function<void()> on_destroy) {
  m_may_close = std::move(may_close);
  m_on_destroy = std::move(on_destroy);
}

QWidget* MainWindow::Control(int id) const {
  for (QWidget* child : findChildren<QWidget*>()) {
    if (ControlIdOf(child) == id) return child;
  }
  return nullptr;
}

void MainWindow::StoreMarker() { setProperty(kMarkerProperty, kMarker); }

bool MainWindow::HasMarker() const { return property(kMarkerProperty).toUInt() == kMarker; }

QString MainWindow::StatusText() const {
  return controls.statusText ? controls.statusText->text() : QString();
}

void MainWindow::ApplyOnTop() {
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, app.Settings.OnTop == 1);
  // The window system is told of the flag on the window as it stands. Setting it the usual
  // way makes the platform window anew: hidden and shown again, the window lost the
  // activation (keys went nowhere, the views stopped following clicks) and its place.
  overrideWindowFlags(flags);
  if (QWindow* platform = windowHandle()) platform->setFlags(flags);
}

void MainWindow::LayOut() { ResizeWindow(app, this, controls); }

void MainWindow::ShowTextFieldMenu(QWidget* field, QMenu* menu, QPoint global_position) {
  // As a click there would, the request makes the field's window the active one, for Qt at
  // once and for the window manager when it gets to it: the focus is the field's only once
  // its window is active, and a window that becomes active while the menu is open is not.
  QWidget* window = field->window();
  if (window != QApplication::activeWindow()) {
    QApplication::setActiveWindow(window);
    window->activateWindow();
  }
  field->setFocus();
  menu->popup(global_position);
}

void MainWindow::ShowStatus(const QString& text) {
  if (controls.statusText) controls.statusText->Show(text);
}

void MainWindow::ShowDirty(bool dirty) {
  if (QToolButton* file = toolButtons.value(kCmdOpen)) {
    file->setIcon(icons.Icon(dirty ? "xdirty" : "xclean", 24));
  }
}

void MainWindow::ShowTitle() {
  EnterOperation(app, "SetWindowTitle");
  const auto title =
      WindowTitle(app.Settings.FileInTitle, kProgramVersion, database.Store.CurrentFilePath);
  if (title) setWindowTitle(QString::fromStdString(*title));
}

void MainWindow::ShowOptions() {
  if (!menus.mnuSettings) return;
  SetMenus(app, menus);
  ShowEncryptState(toolButtons.value(kCmdEncrypt), database.Store.SaveEncrypted,
                   app.Settings.StrongEncryption != 0);
}

void MainWindow::ShowNoteFont() {
  const AppSettings& settings = app.Settings;
  noteFont =
      FontOf({QString::fromStdString(settings.FontName), settings.FontSize, settings.FontAttr});
  if (views) views->SetNoteFont(noteFont);
}

void MainWindow::ForgetNotes() {
  if (views) views->ForgetNotes();
}

void MainWindow::Trace(const QString& line) { trace.Write(line); }

QRect MainWindow::Frame() const { return frameGeometry(); }

bool MainWindow::MayEnd() {
  // A second report while the first one's ending is under way (its save failed) ends at once,
  // as does one that comes before the notes are there to save.
  if (!m_ending && m_asking && files) {
    m_ending = true;
    const bool may = !m_may_close || m_may_close();
    m_ending = false;
    if (!may) return false;
    if (m_on_destroy) m_on_destroy();
  }
  // The journal's last steps are done before the process ends at once.
  database.RecoveryData().Wait();
  // Ending at once skips every destructor: the password is wiped here instead.
  database.Store.Password = SecretText();
  return true;
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Coming to the front is when the user may have changed the file elsewhere.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && files) {
    files->CheckFileOnDisk();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_asking && m_may_close && !m_may_close()) {
    event->ignore();
    return;
  }
  event->accept();
  // An end without asking that came while the close asked has done the end's work already.
  if (m_asking && m_on_destroy) m_on_destroy();
}

void MainWindow::AfterFirstFrame(std::function<void()> step) {
  if (m_frame_shown) {
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
  } else {
    m_after_first_frame = std::move(step);
  }
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // A frame counts once the window is on the screen: a drawing into an image before does not.
  if (m_frame_shown || !windowHandle() || !windowHandle()->isExposed()) return;
  // The window is painted before its controls; the step is posted behind the whole frame.
  m_frame_shown = true;
  if (m_after_first_frame) {
    QMetaObject::invokeMethod(this, std::exchange(m_after_first_frame, {}), Qt::QueuedConnection);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // Only a click on the window's own background: the status bar and the toolbar's gaps pass
  // their clicks on, but they are controls. The label takes no clicks at all.
  if (childAt(at) != nullptr) return;
  switch (ClickOnBackground(static_cast<unsigned>(at.x()), static_cast<unsigned>(at.y()))) {
    case BackgroundClick::kCollapseAll:
      return Command(kCmdCollapseAll);
    case BackgroundClick::kExpandAll:
      return Command(kCmdExpandAll);
    case BackgroundClick::kNothing:
      return;
  }
}

// The dialog keyboard interface: Enter sends command 1 and Esc command 2 from anywhere in
// the window, except where a control takes the key itself (the editor, a button).
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  if (event->type() == QEvent::MouseButtonDblClick && widget == controls.statusBar) {
    Command(kCmdSampleDatabase);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  const bool enter = IsEnterKey(key->key());
  if (!enter && key->key() != Qt::Key_Escape) return false;
  if (widget == controls.editor || qobject_cast<QAbstractButton*>(widget)) return false;
  if (qobject_cast<QComboBox*>(widget) && static_cast<QComboBox*>(widget)->view()->isVisible()) {
    return false;  // the open drop-down list takes its own keys
  }
  Command(enter ? kCmdEnter : kCmdEscape);
  return true;
}

}  // namespace vellumkit
