#include "shell/icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The icons are compiled into a static library, whose resources must be registered by
// hand; this does it once.
static void RegisterIcons() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)registered;
}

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

QIcon ResourceIcon(const QString& name, int size) {
  static QHash<QString, QIcon> drawn;  // the "File" button swaps its two images often
  const QString key = name + "@" + QString::number(size);
  auto found = drawn.constFind(key);
  if (found == drawn.constEnd()) found = drawn.insert(key, QIcon(Render(name, size)));
  return *found;
}

QIcon LogoIcon() {
  QIcon icon;
  for (int size : {48, 32, 24, 16}) icon.addPixmap(Render("logo", size));
  return icon;
}

}  // namespace vellumkit
