#pragma once

#include <QString>
#include <memory>

class QPlainTextEdit;

namespace vellumkit {

struct AppState;

// Marks the start of one of the program's operations: it becomes the operation that a
// report of an unexpected error names, and a line of the debug trace while that is on.
void EnterOperation(AppState& app, const char* name);

// The "Debug" window of Ctrl+Y: a line per operation entered while it is open. It starts
// closed in every run; the main window owns it.
class DebugTrace {
 public:
  DebugTrace();
  ~DebugTrace();

  // Opens the window, or closes it when it is open.
  void Toggle();
  bool IsOn() const { return m_window != nullptr; }
  // Writes one line, when the trace is on.
  void Write(const QString& line);
  // The window while the trace is on, else null.
  QPlainTextEdit* Window() const { return m_window.get(); }

 private:
  std::unique_ptr<QPlainTextEdit> m_window;
};

}  // namespace vellumkit
