#pragma once

#include <QObject>
#include <optional>

#include "shell/window_arithmetic.h"

class QWidget;

namespace vellumkit {

// The main window's place and size as the settings keep them: the outer frame, title bar and
// borders included. A window manager frames the window only once it is shown, so the size
// asked for before that is set once more when the window first appears with its frame.
class WindowPlacement : public QObject {
 public:
  explicit WindowPlacement(QWidget* window);

  // Puts the window's frame at `saved`, now as well as it can and exactly once it is framed;
  // a place whose title bar would be on no screen is moved onto the primary screen.
  void Apply(const Rect& saved);
  // The frame's place and size as they are now.
  Rect Outer() const;
  // Neither maximised nor minimised: only such a placement is worth keeping.
  bool IsNormal() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(const Rect& outer);

  QWidget* m_window;
  // The frame asked for, until the window has been shown with its frame.
  std::optional<Rect> m_pending;
};

}  // namespace vellumkit
