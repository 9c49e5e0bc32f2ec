#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace vellumkit {

// Icons drawn on the drawing threads while the main thread builds the window, each asked for
// once: the start-up asks for those its first frame shows, and the window takes them as it
// needs them, drawn as they would have been on the spot.
class IconsDrawnAhead {
 public:
  IconsDrawnAhead();
  // Waits for the drawing still under way.
  ~IconsDrawnAhead();
  IconsDrawnAhead(const IconsDrawnAhead&) = delete;
  IconsDrawnAhead& operator=(const IconsDrawnAhead&) = delete;

  // Begins drawing the icon `name` at `size` pixels square.
  void Draw(const QString& name, int size);
  // The image of `name` at `size`, once drawn (waiting for it); a null image when it was not
  // asked for.
  QImage Take(const QString& name, int size) const;

 private:
  struct Drawing;
  std::vector<std::unique_ptr<Drawing>> m_drawings;
};

// The program's icon resources ("xopen", "xsortup", "logo", ...), each drawn once per size
// and kept for the life of the main window, whose "File" button swaps two of them often.
class IconCache {
 public:
  // The icon `name` drawn at `size` pixels square.
  QIcon Icon(const QString& name, int size);
  // Icons drawn ahead are taken from `ahead`, which outlives this cache.
  void TakeDrawnAhead(const IconsDrawnAhead* ahead) { m_ahead = ahead; }

 private:
  QHash<QString, QIcon> m_drawn;
  const IconsDrawnAhead* m_ahead = nullptr;
};

// The window icon "logo", with images of 48, 32, 24 and 16 pixels; those drawn ahead are
// taken from `ahead`.
QIcon LogoIcon(const IconsDrawnAhead* ahead = nullptr);
inline constexpr int kLogoSizes[] = {48, 32, 24, 16};

}  // namespace vellumkit
