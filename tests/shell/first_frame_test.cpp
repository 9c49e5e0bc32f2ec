#include "shell/first_frame.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace vellumkit {

// Counts the times it is drawn while its window is not on the screen.
class CountedControl : public QWidget {
 public:
  using QWidget::QWidget;
  int drawnOffScreen = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    const QWindow* handle = window()->windowHandle();
    if (!handle || !handle->isExposed()) ++drawnOffScreen;
  }
};

// Runs the event loop for `ms`, letting it wait whenever it has nothing to do, as the
// program's loop does.
void RunTheLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

class FirstFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // While the window waits for the screen, each control is drawn once, a control gone
  // meanwhile is passed over, and then the rehearsal ends.
  void eachControlIsDrawnOnceWhileTheWindowWaitsForTheScreen() {
    QWidget window;
    window.resize(300, 200);
    window.winId();  // made, but never shown: it never reaches the screen
    auto* first = new CountedControl(&window);
    auto* gone = new CountedControl(&window);
    auto* last = new CountedControl(&window);
    const QObjectList before = window.children();
    RehearseFirstFrame(&window, {first, gone, last});
    delete gone;
    RunTheLoopFor(100);
    QCOMPARE(first->drawnOffScreen, 1);
    QCOMPARE(last->drawnOffScreen, 1);
    QCOMPARE(window.children().size(), before.size() - 1);  // nothing of the rehearsal is left
  }

  // Once the window is on the screen, nothing more is drawn into images.
  void nothingIsDrawnOnceTheWindowIsOnTheScreen() {
    QWidget window;
    window.resize(300, 200);
    auto* control = new CountedControl(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RehearseFirstFrame(&window, {control});
    RunTheLoopFor(100);
    QCOMPARE(control->drawnOffScreen, 0);
  }

  // A window that ends before its rehearsal takes the rehearsal with it.
  void aWindowThatEndsTakesItsRehearsalWithIt() {
    auto* window = new QWidget;
    window->winId();
    RehearseFirstFrame(window, {new CountedControl(window), new CountedControl(window)});
    delete window;
    RunTheLoopFor(50);  // would draw into the ended window's controls
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::FirstFrameTest)
#include "first_frame_test.moc"
