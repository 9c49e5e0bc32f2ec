#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

#include "base/window_arithmetic.h"

class QWidget;

namespace vellumkit {

// The main window's place and size as the settings keep them: the outer frame, title bar and
// borders included. A window manager frames the window only once it is shown, and takes the
// place asked for before that as it likes (the inside's corner or the frame's), so once the
// window has been on the screen a moment without moving, the placement looks again and
// corrects what is off.
class WindowPlacement : public QObject {
 public:
  explicit WindowPlacement(QWidget* window);

  // Puts the window's frame at `saved`; a place whose title bar would be on no screen is moved
  // onto the primary screen.
  void Apply(const Rect& saved);
  // The frame's place and size as they are now.
  Rect Outer() const;
  // Neither maximised nor minimised: only such a placement is worth keeping.
  bool IsNormal() const;
  // Shows the window maximised, the place given to Apply kept for when it is restored.
  void Maximize();
  bool IsMaximized() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Looks at the place again once the window is on the screen.
  void Keep(const Rect& outer);
  void Place(const Rect& outer);
  void Settle();
  bool OffByTheFrame() const;
  void StopSettling();

  QWidget* m_window;
  // The frame asked for, while the window manager may still move it elsewhere.
  std::optional<Rect> m_pending;
  int m_corrections_left = 0;
  // Restarted by every move and resize: it runs once the window has stood still.
  QTimer m_still;
  // Since the window first came to the screen after the place was asked for.
  QElapsedTimer m_on_screen;
};

}  // namespace vellumkit
