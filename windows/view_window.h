#pragma once

#include <QPoint>
#include <QWidget>

class QPlainTextEdit;

namespace vellumkit {

// A view-only note window: one note's text as it was when the window opened, in a read-only
// text box (587) that fills the window less a 10-pixel margin. Esc and the close box close
// it; it deletes itself once closed.
class ViewWindow : public QWidget {
  Q_OBJECT

 public:
  // A window with a client area of 300 x 260, captioned `name` + "   (View Only)", showing
  // `text` in `font` with the caret at the start; owned by `owner`, not shown yet.
  ViewWindow(const QString& name, const QString& text, const QFont& font, QWidget* owner);

  QPlainTextEdit* TextBox() const { return m_text_box; }
  // Shows the window with its frame's corner at `corner` on the screen; from then on the
  // moves that reach it are the user's.
  void ShowAt(QPoint corner);

 signals:
  // The user moved the window: its frame's corner on the screen.
  void moved(QPoint corner);
  // The window is closing, by whatever way.
  void closing();
  // A right click or the menu key in the text box, with the menu's position.
  void contextMenuRequested(QPoint global_position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* m_text_box;
  // Where the frame stood when last seen; moves are followed once the window is on screen.
  QPoint m_corner;
  bool m_following_moves = false;
};

}  // namespace vellumkit
