#pragma once

#include <QWidget>

class QProgressBar;

namespace vellumkit {

// The window that shows how far a download has come: borderless, 170 x 120, over the middle
// of the main window's inside, with a bordered text (7000), a bar from 0 to 100 (7001) and a
// "Cancel" button (7002) that gives the download up. It never takes the activation, and
// only its button takes input.
class ProgressWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* main_window);

  // Shows the window at its place over the main window, at 0.
  void Start();
  void SetProgress(int percent);

 signals:
  // The user pressed "Cancel".
  void cancelled();

 private:
  QWidget* m_main_window;
  QProgressBar* m_bar = nullptr;
};

}  // namespace vellumkit
