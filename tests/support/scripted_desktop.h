#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/desktop.h"

namespace vellumkit::testing {

// A moment in local time, as the clock gives it.
inline std::tm LocalTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// Answers the program's questions from a script and records what it asked.
class ScriptedDesktop final : public Desktop {
 public:
  struct Asked {
    enum Kind { kMessage, kPassword, kOpenFile, kSaveFile } kind;
    QString text;  // the message, the password entry's initial text, or the file filter
    QString caption;
    QString start;  // where a file dialog starts
    unsigned style;
    QPoint top_left;
  };

  // The next message box is answered with the button `id`.
  void AnswerNextMessage(int id) { m_message_answers.push_back(id); }
  // The next password prompt is answered with `entry` (empty: cancelled).
  void AnswerNextPassword(const QString& entry) { m_password_answers.push_back(entry); }
  // The next file dialog is answered with `path` (empty: cancelled).
  void AnswerNextFile(const QString& path) { m_file_answers.push_back(path); }
  // The next font dialog is answered with `choice` (nothing: cancelled).
  void AnswerNextFont(std::optional<FontChoice> choice) { m_font_answers.push_back(choice); }

  // Before each answer the event loop runs and `window` paints itself whole, as a real
  // dialog's own loop would let it: a view that still shows notes that are gone reads them.
  void PaintBeforeAnswering(QWidget* window) { m_window = window; }
  // Runs `step` once, before the next answer: what the desktop does while a question is open
  // (another window taking the activation, say).
  void DoBeforeNextAnswer(std::function<void()> step) { m_before_next_answer = std::move(step); }
  // The clock: the moment the program takes as now.
  std::tm now = LocalTime(2013, 2, 3, 9, 5, 7);
  int clockReads() const { return m_clock_reads; }
  // Runs while each message box is shown, before it is answered: the program as it waits.
  std::function<void(const Asked&)> whileMessageShown;

  const std::vector<QUrl>& opened() const { return m_opened; }
  // Whether a program takes the addresses handed over: false for a desktop without a browser.
  bool opensAddresses = true;
  const std::vector<std::pair<FontChoice, QPoint>>& fontsAsked() const { return m_fonts_asked; }
  QString clipboard;

  const std::vector<Asked>& asked() const { return m_asked; }
  int beeps() const { return m_beeps; }
  bool AllAnswersUsed() const {
    return m_message_answers.empty() && m_password_answers.empty() && m_font_answers.empty() &&
           m_file_answers.empty();
  }

  int ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                     QPoint top_left) override;
  QString AskPassword(const QString& caption, const QString& initial, QPoint top_left) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& current, QPoint top_left) override;
  QString ChooseFileToOpen(const QString& title, const QString& filter,
                           const QString& start) override;
  QString ChooseFileToSave(const QString& title, const QString& filter, const QString& start,
                           const QString& default_suffix) override;
  bool OpenAddress(const QUrl& address) override {
    m_opened.push_back(address);
    return opensAddresses;
  }
  QString ClipboardText() override { return clipboard; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  void Beep() override { ++m_beeps; }
  std::tm Now() override {
    ++m_clock_reads;
    return now;
  }

 private:
  QString NextFile();
  void LetTheWindowPaint();

  QPointer<QWidget> m_window;
  std::function<void()> m_before_next_answer;
  std::deque<int> m_message_answers;
  std::deque<QString> m_password_answers;
  std::deque<std::optional<FontChoice>> m_font_answers;
  std::deque<QString> m_file_answers;
  std::vector<std::pair<FontChoice, QPoint>> m_fonts_asked;
  std::vector<QUrl> m_opened;
  std::vector<Asked> m_asked;
  int m_beeps = 0;
  int m_clock_reads = 0;
};

}  // namespace vellumkit::testing
