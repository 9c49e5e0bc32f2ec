#pragma once

#include <QMainWindow>

namespace vellumkit {

// The program's one main window.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();

  void SetStatusText(const QString& text);
  // The indicator of unsaved changes.
  void ShowDirty(bool dirty);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// Sets the text of the status bar, when there is a main window to show it.
void SetStatusText(const QString& text);

}  // namespace vellumkit
