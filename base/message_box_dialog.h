#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QList>
#include <QMessageBox>
#include <QString>

class QTextEdit;

namespace vellumkit {

// One button of a message box: its text (with its mnemonic), the answer it gives and its
// role, which decides where it stands and whether Esc or the close box stand for it.
struct MessageButton {
  QString text;
  int answer;
  QDialogButtonBox::ButtonRole role;
};

// The program's message box: an icon, the text as written and a row of buttons, the one at
// `default_button` (counted in the order given) the default. It fits the screen: its text wraps at
// a readable width, lines up TAB-separated columns however wide their entries are, and scrolls
// inside a box that never grows past the screen's height. Its title bar has a close box only and
// shows the whole caption.
class MessageBoxDialog : public QDialog {
  Q_OBJECT

 public:
  MessageBoxDialog(QMessageBox::Icon icon, const QString& caption, const QString& text,
                   const QList<MessageButton>& buttons, qsizetype default_button = 0);

  // Puts the top-left corner at `top_left`; a box too tall for the screen below that point is
  // moved up as far as needed to show it whole.
  void Place(QPoint top_left);
  // The answer of the button pressed, once exec() has returned Accepted; a box closed another
  // way (Esc, the close box) is rejected.
  int Answer() const { return m_answer; }

  QString Text() const { return m_text; }
  QTextEdit* TextView() const { return m_view; }
  QList<QAbstractButton*> Buttons() const;

 private:
  void SizeText();

  QString m_text;
  QTextEdit* m_view;
  QDialogButtonBox* m_buttons;
  int m_answer;
};

}  // namespace vellumkit
