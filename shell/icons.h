#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace vellumkit {

// The program's icon resources ("xopen", "xsortup", "logo", ...), each drawn once per size
// and kept for the life of the main window, whose "File" button swaps two of them often.
class IconCache {
 public:
  // The icon `name` drawn at `size` pixels square.
  QIcon Icon(const QString& name, int size);

 private:
  QHash<QString, QIcon> m_drawn;
};

// The window icon "logo", with images of 48, 32, 24 and 16 pixels.
QIcon LogoIcon();

}  // namespace vellumkit
