#pragma once

#include <QPoint>
#include <QString>

namespace vellumkit {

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
  virtual QString AskPassword(const QString& caption, const QString& initial,
                              QPoint top_left) = 0;
  virtual void Beep() = 0;
};

}  // namespace vellumkit
