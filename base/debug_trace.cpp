/*
 * Records the name of the operation last entered and passes it to the screen, if there is one. The
 * trace window's existence is itself the on/off state: Toggle creates or destroys it, so closing
 * discards its lines, and Write does nothing without it.
 */
#include "base/debug_trace.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

#include "base/app_state.h"
#include "base/screen.h"

namespace vellumkit {

void EnterOperation(AppState& app, const char* name) {
  app.LastOperation = name;
  // The name is stored first, so it is kept even while there is no screen.
  if (app.screen) app.screen->Trace(name);
}

DebugTrace::DebugTrace() = default;
DebugTrace::~DebugTrace() = default;

void DebugTrace::Toggle() {
  if (m_window) {
    m_window.reset();
    return;
  }
  m_window = std::make_unique<QPlainTextEdit>();
  m_window->setWindowTitle("Debug");
  m_window->setReadOnly(true);
  m_window->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // 40 rows of 40 columns, plus the frame and the margins of the text.
  const QFontMetrics metrics(m_window->font());
  const int margins =
      2 * (m_window->frameWidth() + static_cast<int>(m_window->document()->documentMargin()));
  m_window->resize(40 * metrics.horizontalAdvance('M') + margins,
                   40 * metrics.lineSpacing() + margins);
  m_window->move(300, 300);
  m_window->show();
}

void DebugTrace::Write(const QString& line) {
  if (m_window) m_window->appendPlainText(line);
}

}  // namespace vellumkit
