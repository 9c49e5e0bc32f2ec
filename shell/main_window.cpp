#include "shell/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/icons.h"
#include "shell/program_version.h"
#include "shell/startup.h"
#include "shell/window_arithmetic.h"
#include "shell/window_layout.h"

namespace vellumkit {

namespace {

constexpr const char* kControlIdProperty = "controlId";
constexpr const char* kMarkerProperty = "mainWindowMarker";

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

MainWindow::MainWindow() {
  setWindowTitle("Vellumkit " + QString(kProgramVersion));
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

QWidget* MainWindow::Control(int id) const {
  for (QWidget* child : findChildren<QWidget*>()) {
    if (ControlIdOf(child) == id) return child;
  }
  return nullptr;
}

void MainWindow::SetControlId(QWidget* control, int id) {
  control->setProperty(kControlIdProperty, id);
}

int MainWindow::ControlIdOf(const QWidget* control) {
  return control ? control->property(kControlIdProperty).toInt() : 0;
}

void MainWindow::StoreMarker() { setProperty(kMarkerProperty, kMarker); }

bool MainWindow::HasMarker() const { return property(kMarkerProperty).toUInt() == kMarker; }

void MainWindow::SetStatusText(const QString& text) {
  if (controls.statusText) controls.statusText->setText(text);
}

QString MainWindow::StatusText() const {
  return controls.statusText ? controls.statusText->text() : QString();
}

void MainWindow::ShowDirty(bool dirty) {
  if (QToolButton* file = toolButtons.value(kCmdOpen)) {
    file->setIcon(ResourceIcon(dirty ? "xdirty" : "xclean", 24));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!CloseDecision()) {
    event->ignore();
    return;
  }
  event->accept();
  DestroyMainWindow();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResizeWindow();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  switch (ClickOnBackground(static_cast<unsigned>(at.x()), static_cast<unsigned>(at.y()))) {
    case BackgroundClick::kCollapseAll:
      return MainWindowCommand(kCmdCollapseAll);
    case BackgroundClick::kExpandAll:
      return MainWindowCommand(kCmdExpandAll);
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
    MainWindowCommand(kCmdSampleDatabase);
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
  MainWindowCommand(enter ? kCmdEnter : kCmdEscape);
  return true;
}

void SetStatusText(const QString& text) {
  if (App().mainWindow) App().mainWindow->SetStatusText(text);
}

}  // namespace vellumkit
