/*
 * Keeps the debug trace in a text window whose existence is the on/off switch: no separate flag
 * has to be kept in step. Toggling creates or destroys the window, and lines traced while there is
 * none are dropped.
 */
#include "shell/debug_trace.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <memory>

#include "shell/app_state.h"

namespace vellumkit {

namespace {

std::unique_ptr<QPlainTextEdit>& TraceWindow() {
  static std::unique_ptr<QPlainTextEdit> window;
  return window;
}

}  // namespace

void EnterOperation(const char* name) {
  App().LastOperation = name;
  TraceLine(name);
}

void ToggleDebugTrace() {
  std::unique_ptr<QPlainTextEdit>& window = TraceWindow();
  if (window) {
    // Destroying the window discards its lines, so the next trace starts empty.
    window.reset();
    return;
  }
  window = std::make_unique<QPlainTextEdit>();
  window->setWindowTitle("Debug");
  window->setReadOnly(true);
  window->setLineWrapMode(QPlainTextEdit::NoWrap);
  window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // 40 rows of 40 columns, plus the frame and the margins of the text.
  const QFontMetrics metrics(window->font());
  // Both sides count: a frame of 1 and a document margin of 4 make 2 * (1 + 4) = 10 pixels, so an
  // "M" 8 pixels wide gives a width of 40 * 8 + 10 = 330.
  const int margins =
      2 * (window->frameWidth() + static_cast<int>(window->document()->documentMargin()));
  window->resize(40 * metrics.horizontalAdvance('M') + margins,
                 40 * metrics.lineSpacing() + margins);
  window->move(300, 300);
  window->show();
}

bool DebugTraceOn() { return TraceWindow() != nullptr; }

void TraceLine(const QString& line) {
  if (QPlainTextEdit* window = TraceWindow().get()) window->appendPlainText(line);
}

QPlainTextEdit* DebugWindow() { return TraceWindow().get(); }

}  // namespace vellumkit
