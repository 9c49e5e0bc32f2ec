#include "shell/main_window.h"

#include <QCloseEvent>
#include <QStatusBar>

#include "shell/app_state.h"
#include "shell/settings.h"

namespace vellumkit {

MainWindow::MainWindow() {
  setWindowTitle("Vellumkit " + QString(kProgramVersion) + "[*]");
  statusBar()->setSizeGripEnabled(true);
}

void MainWindow::SetStatusText(const QString& text) { statusBar()->showMessage(text); }

void MainWindow::ShowDirty(bool dirty) { setWindowModified(dirty); }

void MainWindow::closeEvent(QCloseEvent* event) {
  Settings("save");
  event->accept();
}

void SetStatusText(const QString& text) {
  if (App().mainWindow) App().mainWindow->SetStatusText(text);
}

}  // namespace vellumkit
