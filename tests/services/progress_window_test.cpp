/*
 * Builds a ProgressWindow over a plain main window and checks where it appears, what it holds,
 * what Cancel emits and whether its text fits. Qt Test runs each private slot as a test and feeds
 * the placement test from the slot of the same name ending in _data. Child widgets are reached
 * through their control ids, so the tests need no access to the window's members.
 */
#include "services/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "base/control_id.h"
#include "support/screenshot.h"

namespace vellumkit {

namespace {

// Searches all descendants of type T for the id. The result is null both when the id is absent and
// when it belongs to a widget of another type.
template <typename T>
T* Control(const QWidget& window, int id) {
  for (T* control : window.findChildren<T*>()) {
    if (ControlIdOf(control) == id) return control;
  }
  return nullptr;
}

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void sitsInTheMiddleOfTheMainWindowsInside_data() {
    QTest::addColumn<QSize>("inside");
    QTest::addColumn<QPoint>("corner");  // from the inside's top-left corner
    // The progress window is 170 x 120, so the corner is (510 - 170) / 2 = 170 and (400 - 120) / 2
    // = 140.
    QTest::newRow("510 x 400") << QSize(510, 400) << QPoint(170, 140);
    // The halves go opposite ways: 341 / 2 = 170.5 goes down to 170, while 283 / 2 = 141.5 goes up
    // to 142.
    QTest::newRow("halves to the even number") << QSize(511, 403) << QPoint(170, 142);
    // The corner is not held at zero: (150 - 170) / 2 = -10 and (80 - 120) / 2 = -20.
    QTest::newRow("an inside smaller than the progress window")
        << QSize(150, 80) << QPoint(-10, -20);
  }
  void sitsInTheMiddleOfTheMainWindowsInside() {
    QFETCH(QSize, inside);
    QFETCH(QPoint, corner);
    QWidget main_window;
    main_window.setGeometry(QRect(QPoint(300, 300), inside));
    main_window.show();
    ProgressWindow progress(&main_window);
    progress.Start();
    QVERIFY(progress.isVisible());
    QVERIFY(progress.isWindow());
    // mapToGlobal counts from the inside of the main window, so its title bar and borders do not
    // shift the expected place.
    QCOMPARE(progress.geometry(), QRect(main_window.mapToGlobal(corner), QSize(170, 120)));
  }

  void holdsTheBorderedTextTheBarAndCancel() {
    QWidget main_window;
    ProgressWindow progress(&main_window);
    const auto* text = Control<QLabel>(progress, 7000);
    QVERIFY(text);
    QCOMPARE(text->text(), QString("\nDownloading ... please wait !"));
    QCOMPARE(text->geometry(), QRect(0, 0, 170, 120));
    QCOMPARE(text->frameShape(), QFrame::Box);
    QCOMPARE(text->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::black));
    auto* bar = Control<QProgressBar>(progress, 7001);
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(10, 50, 150, 20));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    progress.SetProgress(42);
    QCOMPARE(bar->value(), 42);
    // The bar lies on top of the text, so that it shows.
    QCOMPARE(progress.childAt(80, 60), bar);

    // Cancel, below the bar, gives the download up without taking the focus.
    auto* cancel = Control<QPushButton>(progress, 7002);
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QString("Cancel"));
    // The bar covers rows 50 to 69, so 70 is the first free one. QRect::bottom() is the last row
    // inside, hence below 120.
    QVERIFY(cancel->geometry().top() >= 70 && cancel->geometry().bottom() < 120);
    QCOMPARE(progress.childAt(cancel->geometry().center()), cancel);
    QCOMPARE(cancel->focusPolicy(), Qt::NoFocus);
    // The spy records only what is emitted after it is made, so it comes before the click.
    QSignalSpy cancelled(&progress, &ProgressWindow::cancelled);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
  }

  void picture() {
    VELLUMKIT_SKIP_WITHOUT_SCREENSHOT_FOLDER();
    QWidget main_window;
    main_window.resize(510, 400);
    ProgressWindow progress(&main_window);
    progress.SetProgress(40);
    testing::Screenshot(&progress, "progress-window");
  }

  void theTextFitsInAWideDesktopFont() {
    const QFont desktop = QApplication::font();
    // The large font has to be in place while the window is built. It is put back before the
    // check, because a failing QVERIFY returns at once and would leave it set for later tests.
    QApplication::setFont(QFont("DejaVu Sans", 14));
    QWidget main_window;
    ProgressWindow progress(&main_window);
    QApplication::setFont(desktop);
    const auto* text = Control<QLabel>(progress, 7000);
    // Trimming drops the leading line break, leaving one line to measure. contentsRect() leaves
    // out the frame.
    QVERIFY(QFontMetrics(text->font()).horizontalAdvance(text->text().trimmed()) <=
            text->contentsRect().width());
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::ProgressWindowTest)
#include "progress_window_test.moc"
