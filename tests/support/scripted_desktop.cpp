/*
 * Plays the user by handing out queued answers, first in, first out, with one queue for each kind
 * of dialog and a shared one for opening and saving files. A question is recorded before its queue
 * is looked at, so one that throws for want of an answer is still on record. All but the font
 * dialog first let the watched window paint.
 */
#include "support/scripted_desktop.h"

#include <QCoreApplication>
#include <stdexcept>
#include <utility>

namespace vellumkit::testing {

void ScriptedDesktop::LetTheWindowPaint() {
  // The member is emptied before the step runs, so a step that leads to another question does not
  // start itself again.
  if (m_before_next_answer) std::exchange(m_before_next_answer, nullptr)();
  // The QPointer turns null once its widget is destroyed, so a window that is gone is skipped.
  if (!m_window) return;
  QCoreApplication::processEvents();
  (void)m_window->grab();  // paints every control, each reading its model
}

int ScriptedDesktop::ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                                    QPoint top_left) {
  LetTheWindowPaint();
  m_asked.push_back({Asked::kMessage, text, caption, {}, style, top_left});
  // Runs before the queue is checked, so it can still add the answer. Its reference into m_asked
  // holds only until another question is recorded.
  if (whileMessageShown) whileMessageShown(m_asked.back());
  if (m_message_answers.empty()) {
    throw std::logic_error("unexpected message box: " + text.toStdString());
  }
  const int answer = m_message_answers.front();
  m_message_answers.pop_front();
  return answer;
}

QString ScriptedDesktop::AskPassword(const QString& caption, const QString& initial,
                                     QPoint top_left) {
  LetTheWindowPaint();
  m_asked.push_back({Asked::kPassword, initial, caption, {}, 0, top_left});
  if (m_password_answers.empty()) throw std::logic_error("unexpected password prompt");
  const QString answer = m_password_answers.front();
  m_password_answers.pop_front();
  return answer;
}

std::optional<FontChoice> ScriptedDesktop::ChooseFont(const FontChoice& current, QPoint top_left) {
  m_fonts_asked.emplace_back(current, top_left);
  // An empty queue is an unexpected dialog; an empty optional in the queue is a cancelled one.
  if (m_font_answers.empty()) throw std::logic_error("unexpected font dialog");
  const auto answer = m_font_answers.front();
  m_font_answers.pop_front();
  return answer;
}

QString ScriptedDesktop::NextFile() {
  LetTheWindowPaint();
  if (m_file_answers.empty()) throw std::logic_error("unexpected file dialog");
  const QString answer = m_file_answers.front();
  m_file_answers.pop_front();
  return answer;
}

QString ScriptedDesktop::ChooseFileToOpen(const QString& title, const QString& filter,
                                          const QString& start) {
  m_asked.push_back({Asked::kOpenFile, filter, title, start, 0, {}});
  return NextFile();
}

QString ScriptedDesktop::ChooseFileToSave(const QString& title, const QString& filter,
                                          const QString& start, const QString& default_suffix) {
  // Filter and suffix share one field: "*.db" and "db" are recorded as "*.db db".
  m_asked.push_back({Asked::kSaveFile, filter + " " + default_suffix, title, start, 0, {}});
  return NextFile();
}

}  // namespace vellumkit::testing
