#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <ctime>
#include <optional>

namespace vellumkit {

// A font as the settings keep it: face name, points and the style bits 1 bold, 2 italic,
// 4 underline, 8 strike-out.
struct FontChoice {
  QString name;
  int points;
  int attributes;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// Everything that waits for a person or touches the desktop. The program uses the Qt
// implementation; tests script the answers and read back what was asked.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Shows a message box with its top-left corner at `top_left` and returns the identifier
  // of the button chosen (the values of message_box_style.h).
  virtual int ShowMessageBox(const QString& text, const QString& caption, unsigned style,
                             QPoint top_left) = 0;
  // The masked password entry; an empty text when cancelled.
  virtual QString AskPassword(const QString& caption, const QString& initial, QPoint top_left) = 0;
  // The font dialog at `top_left`, starting from `current`; nothing when cancelled.
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& current, QPoint top_left) = 0;
  // The file dialogs: a title, a filter such as "Text (*.txt)", the file to start at. Open
  // takes only a file that exists; Save adds `default_suffix` to a name without one and
  // asks before replacing a file. An empty text when cancelled.
  virtual QString ChooseFileToOpen(const QString& title, const QString& filter,
                                   const QString& start) = 0;
  virtual QString ChooseFileToSave(const QString& title, const QString& filter,
                                   const QString& start, const QString& default_suffix) = 0;
  // Hands an address to the user's browser (or mail program); false when no program took it.
  virtual bool OpenAddress(const QUrl& address) = 0;
  virtual QString ClipboardText() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  virtual void Beep() = 0;
  // The clock: this moment in local time.
  virtual std::tm Now() = 0;
};

}  // namespace vellumkit
