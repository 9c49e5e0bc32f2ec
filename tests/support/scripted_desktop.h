#pragma once

#include <QPoint>
#include <QString>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "shell/desktop.h"

namespace vellumkit::testing {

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

  const std::vector<QUrl>& opened() const { return m_opened; }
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
  void OpenAddress(const QUrl& address) override { m_opened.push_back(address); }
  QString ClipboardText() override { return clipboard; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  void Beep() override { ++m_beeps; }

 private:
  QString NextFile();

  std::deque<int> m_message_answers;
  std::deque<QString> m_password_answers;
  std::deque<std::optional<FontChoice>> m_font_answers;
  std::deque<QString> m_file_answers;
  std::vector<std::pair<FontChoice, QPoint>> m_fonts_asked;
  std::vector<QUrl> m_opened;
  std::vector<Asked> m_asked;
  int m_beeps = 0;
};

}  // namespace vellumkit::testing
