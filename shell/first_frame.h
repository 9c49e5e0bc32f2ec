#pragma once

#include <QList>

class QWidget;

namespace vellumkit {

// A window just shown is not on the screen until the window manager has put it there, some
// milliseconds in which the program has nothing else to do. Meanwhile, whenever the event
// loop would wait, this draws one of `controls` after another into an image nobody sees, so
// that the glyphs of their texts, the style's pictures and the views' layouts are ready when
// the first frame is painted; it stops once the window is on the screen. Made after
// `window` is shown; it ends with the window at the latest.
void RehearseFirstFrame(QWidget* window, QList<QWidget*> controls);

}  // namespace vellumkit
