#include "shell/icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The icons are compiled into a static library, whose resources must be registered by
// hand before the first use.
static void RegisterIcons() { Q_INIT_RESOURCE(resources); }

namespace vellumkit {

namespace {

QPixmap Render(const QString& name, int size) {
  RegisterIcons();
  QSvgRenderer renderer(":/icons/" + name + ".svg");
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace

QIcon IconCache::Icon(const QString& name, int size) {
  const QString key = name + "@" + QString::number(size);
  auto found = m_drawn.constFind(key);
  if (found == m_drawn.constEnd()) found = m_drawn.insert(key, QIcon(Render(name, size)));
  return *found;
}

QIcon LogoIcon() {
  QIcon icon;
  for (int size : {48, 32, 24, 16}) icon.addPixmap(Render("logo", size));
  return icon;
}

}  // namespace vellumkit
