#include "base/item_controls.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

namespace vellumkit {

namespace {

// A model of `rows` rows in one column, each with a tick box.
QStandardItemModel* Rows(const QStringList& rows, QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (const QString& row : rows) {
    auto* item = new QStandardItem(row);
    item->setCheckable(true);
    model->appendRow(item);
  }
  return model;
}

// The style shades a selection a little: colours within a few steps are one colour.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
         std::abs(a.blue() - b.blue()) <= 4;
}

}  // namespace

class ItemControlsTest : public QObject {
  Q_OBJECT

 private slots:
  // At 20 points a row holds its name whole, as at 10.
  void rowsAreAsHighAsTheirFont_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("10 points") << 10;
    QTest::newRow("20 points") << 20;
    QTest::newRow("36 points") << 36;
  }
  void rowsAreAsHighAsTheirFont() {
    QFETCH(int, points);
    QWidget window;
    ListControl list(&window);
    list.setModel(Rows({"Brevik", "Hollant"}, &list));
    list.setFont(QFont("DejaVu Sans", 10));
    list.setFont(QFont("DejaVu Sans", points));  // as Select Font gives it
    const int needed = QFontMetrics(list.font()).height();
    QVERIFY2(list.rowHeight(0) >= needed,
             qPrintable(QString("%1 < %2").arg(list.rowHeight(0)).arg(needed)));
    QVERIFY(list.rowHeight(0) <= needed + 8);
  }

  // A name wider than the tree is reached by scrolling, not cut off.
  void aTreeWiderThanItsControlScrollsSideways() {
    QWidget window;
    TreeControl tree(&window);
    tree.setHeaderHidden(true);
    const QString long_name = "A category whose name is far wider than the tree";
    tree.setModel(Rows({"Work", long_name}, &tree));
    tree.setGeometry(0, 0, 150, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY(tree.header()->sectionSize(0) >= tree.fontMetrics().horizontalAdvance(long_name));
    QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
    // With short names the one column still spans the control, so a selection fills the row.
    auto* rows = Rows({"Work", "Home"}, &tree);
    tree.setModel(rows);
    QCoreApplication::processEvents();
    QCOMPARE(tree.header()->sectionSize(0), tree.viewport()->width());
    // A name typed longer widens the column at once, without waiting for the event loop.
    rows->item(1)->setText(long_name);
    QVERIFY(tree.header()->sectionSize(0) >= tree.fontMetrics().horizontalAdvance(long_name));
    // A long name that scrolls into sight widens it too.
    QStringList many;
    for (int k = 0; k < 200; ++k) many << "Work";
    many << long_name + " and more";
    tree.setModel(Rows(many, &tree));
    QTRY_COMPARE(tree.header()->sectionSize(0), tree.viewport()->width());
    tree.scrollToBottom();
    QTRY_VERIFY(tree.header()->sectionSize(0) >=
                tree.fontMetrics().horizontalAdvance(long_name + " and more"));
  }

  // The pane the keys are in shows the selection as the desktop draws it; the other one shows
  // it paler, under the ordinary text.
  void theSelectionOfAPaneWithoutTheFocusIsDrawnInactive() {
    QWidget window;
    ListControl list(&window);
    ListControl other(&window);
    list.setModel(Rows({"Brevik", "Hollant"}, &list));
    list.setGeometry(0, 0, 200, 100);
    other.setGeometry(0, 120, 200, 50);
    list.horizontalHeader()->resizeSection(0, 190);
    list.selectRow(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    const auto selection_colour = [&list] {
      const QRect row = list.visualRect(list.model()->index(0, 0));
      return list.viewport()->grab().toImage().pixelColor(row.right() - 4, row.center().y());
    };
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    const QColor focused = selection_colour();
    QVERIFY(Near(focused, list.palette().color(QPalette::Active, QPalette::Highlight)));
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());
    const QColor unfocused = selection_colour();
    QVERIFY(Near(unfocused, list.palette().color(QPalette::Inactive, QPalette::Highlight)));
    QVERIFY(!Near(unfocused, focused));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::ItemControlsTest)
#include "item_controls_test.moc"
