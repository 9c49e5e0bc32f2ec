/*
 * Lets the base class paint a section, then draws that column's icon just past its title.
 */
#include "views/sort_arrow_header.h"

#include <QPainter>

namespace vellumkit {

SortArrowHeader::SortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void SortArrowHeader::SetArrow(int column, const QIcon& arrow) {
  m_arrows[column] = arrow;
  viewport()->update();
}

void SortArrowHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
  // Whatever the base class changes on the painter is undone before the icon is drawn.
  painter->save();
  QHeaderView::paintSection(painter, rect, section);
  painter->restore();

  // The range test comes first because m_arrows has three slots.
  if (section < 0 || section > 2 || Arrow(section).isNull()) return;
  const QString text = model()->headerData(section, Qt::Horizontal).toString();
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const int x = rect.left() + margin + fontMetrics().horizontalAdvance(text) + 2;
  // A section too narrow for the whole icon shows none.
  if (x + 16 > rect.right()) return;
  painter->drawPixmap(x, rect.top() + (rect.height() - 16) / 2, Arrow(section).pixmap(16));
}

}  // namespace vellumkit
