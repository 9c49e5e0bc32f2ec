#pragma once

#include <QHeaderView>
#include <QIcon>

namespace vellumkit {

// The note list's header: it draws the sort arrow to the right of a column's text.
class SortArrowHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit SortArrowHeader(QWidget* parent);

  // The arrow shown in `column` (0 to 2); a null icon shows none.
  void SetArrow(int column, const QIcon& arrow);
  const QIcon& Arrow(int column) const { return m_arrows[column]; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override;

 private:
  QIcon m_arrows[3];
};

}  // namespace vellumkit
