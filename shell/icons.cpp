#include "shell/icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSemaphore>
#include <QSvgRenderer>
#include <QThreadPool>

// The icons are compiled into a static library, whose resources must be registered by
// hand before the first use.
static void RegisterIcons() { Q_INIT_RESOURCE(resources); }

namespace vellumkit {

namespace {

// Drawn into an image, which any thread may paint on, as the window's pixmaps are drawn.
QImage Render(const QString& name, int size) {
  QSvgRenderer renderer(":/icons/" + name + ".svg");
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QPixmap Drawn(const IconsDrawnAhead* ahead, const QString& name, int size) {
  QImage image = ahead ? ahead->Take(name, size) : QImage();
  if (image.isNull()) {
    RegisterIcons();
    image = Render(name, size);
  }
  return QPixmap::fromImage(std::move(image));
}

}  // namespace

struct IconsDrawnAhead::Drawing {
  QString name;
  int size = 0;
  QImage image;
  QSemaphore done;  // released once the image is there
};

IconsDrawnAhead::IconsDrawnAhead() { RegisterIcons(); }

IconsDrawnAhead::~IconsDrawnAhead() {
  for (const auto& drawing : m_drawings) drawing->done.acquire();
}

void IconsDrawnAhead::Draw(const QString& name, int size) {
  auto drawing = std::make_unique<Drawing>();
  drawing->name = name;
  drawing->size = size;
  Drawing* made = drawing.get();
  m_drawings.push_back(std::move(drawing));
  QThreadPool::globalInstance()->start([made] {
    made->image = Render(made->name, made->size);
    made->done.release();
  });
}

QImage IconsDrawnAhead::Take(const QString& name, int size) const {
  for (const auto& drawing : m_drawings) {
    if (drawing->size != size || drawing->name != name) continue;
    drawing->done.acquire();
    drawing->done.release();  // taken again, the image is there at once
    return drawing->image;
  }
  return {};
}

QIcon IconCache::Icon(const QString& name, int size) {
  const QString key = name + "@" + QString::number(size);
  auto found = m_drawn.constFind(key);
  if (found == m_drawn.constEnd()) found = m_drawn.insert(key, QIcon(Drawn(m_ahead, name, size)));
  return *found;
}

QIcon LogoIcon(const IconsDrawnAhead* ahead) {
  QIcon icon;
  for (int size : kLogoSizes) icon.addPixmap(Drawn(ahead, "logo", size));
  return icon;
}

}  // namespace vellumkit
