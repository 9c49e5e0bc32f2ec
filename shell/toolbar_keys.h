#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QToolBar;
class QToolButton;
class QWidget;

namespace vellumkit {

// The toolbar by keyboard, as a menu bar is reached: F10 puts the focus on its first button;
// Left and Right (Home and End) move along it; Enter or Down opens a drop-down button's menu
// and presses any other button; Space presses a button's body; Escape or F10 again gives the
// focus back to the control that had it. Pressing a button gives the focus back first, so that
// its command acts on that control as a click would. Only this way do the buttons take the
// focus: a click leaves it where it was, and Tab passes them by.
class ToolbarKeys : public QObject {
 public:
  ToolbarKeys(QToolBar* toolbar, QWidget* window);

  // A button of the toolbar has the keyboard focus.
  bool Active() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Enter();
  void Leave();
  void MoveTo(int index, int step);
  void Press(QToolButton* button, bool open_menu);
  void LetFocusIn(bool let);

  QList<QToolButton*> m_buttons;
  QWidget* m_window;
  // The control that had the focus before F10.
  QPointer<QWidget> m_came_from;
};

}  // namespace vellumkit
