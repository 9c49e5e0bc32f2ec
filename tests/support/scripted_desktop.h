#pragma once

#include <QPoint>
#include <QString>
#include <deque>
#include <vector>

#include "shell/desktop.h"

namespace vellumkit::testing {

// Answers the program's questions from a script and records what it asked.
class ScriptedDesktop final : public Desktop {
 public:
  struct Asked {
    enum Kind { kMessage, kPassword } kind;
    QString text;  // the message, or the initial text of the password entry
    QString caption;
    unsigned style;
    QPoint top_left;
  };

  // The next message box is answered with the button `id`.
  void AnswerNextMessage(int id) { m_message_answers.push_back(id); }
  // The next password prompt is answered with `entry` (empty: cancelled).
  void AnswerNextPassword(const QString& entry) { m_password_answers.push_back(entry); }

  const std::vector<Asked>& asked() const { return m_asked; }
  int beeps() const { return m_beeps; }
  bool AllAnswersUsed() const { return m_message_answers.empty() && m_password_answers.empty(); }

  int ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                     QPoint top_left) override;
  QString AskPassword(const QString& caption, const QString& initial, QPoint top_left) override;
  void Beep() override { ++m_beeps; }

 private:
  std::deque<int> m_message_answers;
  std::deque<QString> m_password_answers;
  std::vector<Asked> m_asked;
  int m_beeps = 0;
};

}  // namespace vellumkit::testing
