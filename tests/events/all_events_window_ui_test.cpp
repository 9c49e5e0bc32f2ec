/*
 * Opens the All Events window from the main window's menu and checks its rows, layout and sorting,
 * then what it leaves behind in the main window. The window is modal, so the menu item's trigger()
 * returns only once it has closed; WhileOpen therefore queues its callback first, and the window's
 * own event loop runs it. Checks on the window go inside that callback, checks on the main
 * window's list and focus after it. Clicks are sent to the view's header and viewport, so the
 * wiring is tested along with the model.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>
#include <functional>

#include "base/commands.h"
#include "base/control_id.h"
#include "events/all_events_model.h"
#include "events/all_events_window.h"
#include "search/search_commands.h"
#include "shell/menus.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;

class AllEventsWindowUiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainControls& C() { return m_app->window->controls; }

  // Opens the window from its menu item and runs `look` while it is open (its modal loop
  // waits meanwhile); the window is closed afterwards unless `look` ended it.
  void WhileOpen(const std::function<void(AllEventsWindow&)>& look) {
    // Still false after trigger() if the menu item opened no modal window, since the timer then
    // had no event loop to fire in.
    bool looked = false;
    QTimer::singleShot(0, [&] {
      // A guarded pointer, because `look` may end the window; it turns null if the window is
      // deleted, where a plain pointer would dangle at the check below.
      QPointer<AllEventsWindow> window =
          qobject_cast<AllEventsWindow*>(QApplication::activeModalWidget());
      QVERIFY(window);
      // Watches the model's signals while `look` sorts and selects, and reports any inconsistency
      // as a test failure.
      QAbstractItemModelTester tester(&window->Model(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
      // Set before `look` runs: a failed QCOMPARE in there returns from `look` alone, and the
      // window must still be closed below.
      looked = true;
      look(*window);
      // Without this the modal loop would go on and trigger() would never return.
      if (window && window->isVisible()) window->close();
    });
    // Blocks until the window has closed, which also keeps the locals captured by reference alive
    // for the timer's callback.
    MenuItem(m_app->window->menus.mnuEvents, kCmdAllEvents)->trigger();
    QVERIFY(looked);
    QVERIFY(!QApplication::activeModalWidget());
  }
  static QStringList Column(const AllEventsWindow& window, int column) {
    // Read through the view's model, so the texts come in the order the list shows after a sort.
    const QAbstractItemModel* rows = window.List()->model();
    QStringList texts;
    for (int r = 0; r < rows->rowCount(); ++r) texts << rows->index(r, column).data().toString();
    return texts;
  }
  static void ClickHeader(AllEventsWindow& window, int column) {
    QHeaderView* header = window.List()->horizontalHeader();
    // Five pixels into the section, clear of its left edge, where a press could take hold of the
    // border to resize. A section of width 0, as "Pos" has, can't be hit this way.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  // A double click as the mouse makes one: the first click selects, the second is the
  // double click.
  static void DoubleClickAt(AllEventsWindow& window, QPoint at) {
    QTest::mouseClick(window.List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window.List()->viewport(), Qt::LeftButton, {}, at);
  }
  static void DoubleClickRow(AllEventsWindow& window, int row) {
    DoubleClickAt(window,
                  window.List()->visualRect(window.List()->model()->index(row, 0)).center());
  }
  // The desktop gives the main window back its activation once the window above it has
  // gone; offscreen nothing does, so the test does.
  void ReturnToTheMainWindow() {
    // Events left over from the closed window go first, so that the activation comes after them;
    // the second round delivers the activation itself.
    QCoreApplication::processEvents();
    m_app->window->activateWindow();
    QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    // Three notes with four events: two in the first, none in the second, two in the third. The
    // row numbers and the "Pos" values 1, 1, 3, 3 in the tests rest on this table.
    m_app->database().ReplaceNotes(TableOf({
        MakeNote("Zo\xEB", "Home", "Birthday Event: Bday 12-11-1951 Event: last"),
        MakeNote("Plain", "Home", "no events here"),
        MakeNote("anna", "Work", "x\r\nEvent: Wedding 06-01-1990\r\nEvent:"),
    }));
    m_app->window->views->Refresh();
  }
  void cleanup() {
    // Checked before the reset, since the scripted desktop goes with the fixture.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void windowListsEveryEventInNoteLineAndWordOrder() {
    WhileOpen([this](AllEventsWindow& window) {
      QCOMPARE(window.windowTitle(), QString("Vellumkit Events:  (4)"));
      QCOMPARE(Column(window, 0), QStringList({"Zo\u00EB", "Zo\u00EB", "anna", "anna"}));
      // The lone "Event:" that ends the third note still gives a row, with event and date both
      // empty; "last" has no word after it, so just its date is empty.
      QCOMPARE(Column(window, 1), QStringList({"Bday", "last", "Wedding", ""}));
      QCOMPARE(Column(window, 2), QStringList({"12-11-1951", "", "06-01-1990", ""}));
      QCOMPARE(Column(window, 3), QStringList({"1", "1", "3", "3"}));
      QTableView* list = window.List();
      QCOMPARE(ControlIdOf(list), 508);
      QHeaderView* header = list->horizontalHeader();
      QStringList headers;
      QList<int> widths;
      for (int column = 0; column < 4; ++column) {
        headers << list->model()->headerData(column, Qt::Horizontal).toString();
        widths << header->sectionSize(column);
      }
      QCOMPARE(headers, QStringList({"Name", "Event", "Date", "Pos"}));
      // "Pos" has no width but keeps its data: it holds the number of the note, counted from 1,
      // that the row belongs to.
      QCOMPARE(widths, QList<int>({140, 110, 100, 0}));
      QCOMPARE(list->font(), m_app->window->noteFont);
      QVERIFY(list->showGrid());
      QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
      QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
      QCOMPARE(list->geometry(), QRect(0, 0, 350, 250));

      QVERIFY(window.isModal());
      QCOMPARE(window.size(), QSize(350, 250));
      QCOMPARE(window.minimumSize(), window.maximumSize());  // no sizing border
      // The client area, not the frame, stands 150 right of and below the main window's.
      QCOMPARE(window.geometry().topLeft(),
               m_app->window->mapToGlobal(QPoint(0, 0)) + QPoint(150, 150));
      // Shows that there is a frame offset at all; were the two corners the same, the check above
      // could not tell the client area from the frame.
      QVERIFY(window.frameGeometry().topLeft() != window.geometry().topLeft());
      QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
      QCOMPARE(window.windowIcon().cacheKey(), m_app->window->windowIcon().cacheKey());
      QTest::keyClick(list, Qt::Key_Escape);
      QVERIFY(!window.isVisible());  // Esc is the close box
    });
  }

  void noEventsGiveAnEmptyListAndTheCountZero() {
    // Neither word counts: the match is case-sensitive, and "Event:" must be a word of its own,
    // not the end of a longer one.
    m_app->database().ReplaceNotes(
        TableOf({MakeNote("Plain", "Home", "event: lower case, Anniversary-Event:")}));
    m_app->window->views->Refresh();
    WhileOpen([](AllEventsWindow& window) {
      QCOMPARE(window.windowTitle(), QString("Vellumkit Events:  (0)"));
      QCOMPARE(window.List()->model()->rowCount(), 0);
    });
  }

  void sortDirectionCarriesFromOneWindowToTheNext() {
    WhileOpen([](AllEventsWindow& window) {
      window.List()->selectRow(2);  // Wedding
      ClickHeader(window, 1);       // the first click of the run: ascending
      QCOMPARE(Column(window, 1), QStringList({"", "Bday", "last", "Wedding"}));
      // This 3 is the note's number, the next one the row, counted from 0: the sort took Wedding
      // from row 2 to row 3, and the selection went with it.
      QCOMPARE(window.SelectedNote(), std::size_t{3});
      QCOMPARE(window.List()->selectionModel()->selectedRows().front().row(), 3);
      ClickHeader(window, 0);  // another column: descending, names without regard to case
      QCOMPARE(Column(window, 0), QStringList({"Zo\u00EB", "Zo\u00EB", "anna", "anna"}));
      // Rows with equal names keep the order of the sort before, even descending: "last" stays
      // after "Bday", and Wedding after the empty event.
      QCOMPARE(Column(window, 1), QStringList({"Bday", "last", "", "Wedding"}));
    });
    WhileOpen([](AllEventsWindow& window) {
      ClickHeader(window, 2);  // ascending again
      // Dates sort as text, so the month decides before the year: 06-01-1990 comes ahead of
      // 12-11-1951.
      QCOMPARE(Column(window, 2), QStringList({"", "", "06-01-1990", "12-11-1951"}));
      // The signal is emitted by hand because a column of width 0 offers nothing to click. It
      // turns the direction to descending and leaves the rows alone.
      emit window.List()->horizontalHeader()->sectionClicked(3);  // "Pos" only flips
      QCOMPARE(Column(window, 2), QStringList({"", "", "06-01-1990", "12-11-1951"}));
      ClickHeader(window, 2);  // so this one is ascending too
      QCOMPARE(Column(window, 2), QStringList({"", "", "06-01-1990", "12-11-1951"}));
      ClickHeader(window, 2);
      QCOMPARE(Column(window, 2), QStringList({"12-11-1951", "06-01-1990", "", ""}));
    });
  }

  void doubleClickShowsEveryNoteAndSelectsTheEventsNote() {
    // Narrows the main list to one note that is not the event's, so the double click has to undo
    // the search before it can select anna.
    m_app->window->search->SearchFor("Birthday");
    QCOMPARE(m_app->ListedNames(), QStringList({"Zo\u00EB"}));
    // Puts the focus elsewhere, so that finding it on the list at the end shows the window's
    // doing.
    C().editor->setFocus();
    WhileOpen([](AllEventsWindow& window) { DoubleClickRow(window, 2); });
    QCOMPARE(m_app->ListedNames(), QStringList({"Zo\u00EB", "Plain", "anna"}));
    QCOMPARE(m_app->window->views->List().SelectedRow(), 2);
    QCOMPARE(C().list->currentIndex().row(), 2);
    ReturnToTheMainWindow();  // and the queued call gives the list the focus
    QCOMPARE(QApplication::focusWidget(), C().list);
    QVERIFY(C().editor->toPlainText().startsWith("anna\nWork\n"));
  }

  void enterOnARowDoesWhatADoubleClickDoes() {
    WhileOpen([](AllEventsWindow& window) {
      window.List()->selectRow(2);  // anna's wedding
      QTest::keyClick(window.List(), Qt::Key_Return);
    });
    QCOMPARE(m_app->window->views->List().SelectedRow(), 2);  // anna, the third note
  }

  // The keys and clicks of a list with no row current ask the model for nothing that is not
  // there: Qt warns of an invalid index otherwise.
  void noKeyOrClickAsksTheModelForARowThatIsNotThere() {
    // Static because a message handler is a plain function pointer, so the lambda can't capture;
    // cleared in case the test runs more than once.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
          if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
        });
    WhileOpen([](AllEventsWindow& window) {
      QTableView* list = window.List();
      QApplication::setActiveWindow(&window);
      list->setFocus();
      list->selectionModel()->clear();
      list->setCurrentIndex({});
      const QPoint below(20, list->viewport()->height() - 3);  // under the last row
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
      QTest::mouseClick(list->viewport(), Qt::RightButton, {}, below);
      for (const QKeySequence& keys :
           {QKeySequence(QKeySequence::Copy), QKeySequence(Qt::Key_A), QKeySequence(Qt::Key_Space),
            QKeySequence(QKeySequence::SelectAll), QKeySequence(Qt::Key_Home),
            QKeySequence(Qt::Key_End), QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_F2)}) {
        // Home, End and the like can make a row current, so each key starts again from none.
        list->setCurrentIndex({});
        QTest::keySequence(list, keys);
      }
      // A tool tip asks the model about the position under the mouse, here one without a row.
      QHelpEvent tip(QEvent::ToolTip, below, list->viewport()->mapToGlobal(below));
      QCoreApplication::sendEvent(list->viewport(), &tip);
      ClickHeader(window, 2);
    });
    // Put back before the comparison, so that later messages reach the test's own handler again.
    qInstallMessageHandler(previous);
    QCOMPARE(warnings.join(" | "), QString());
  }

  void doubleClickWithNoRowSelectedStillShowsEveryNote() {
    m_app->window->search->SearchFor("no events");
    WhileOpen([](AllEventsWindow& window) {
      window.List()->selectionModel()->clear();
      DoubleClickAt(window, QPoint(200, window.List()->viewport()->height() - 5));
      // The double click itself must have closed the window; WhileOpen would close it only after
      // this.
      QVERIFY(!window.isVisible());
    });
    QCOMPARE(m_app->ListedNames().size(), 3);
    QCOMPARE(m_app->window->views->List().SelectedRow(), 0);  // as View All left it
    ReturnToTheMainWindow();
    QCOMPARE(QApplication::focusWidget(), C().list);
  }
};

}  // namespace vellumkit

// Supplies main() with a QApplication and runs each private slot as a test, with init and cleanup
// around it. The moc output has to be included here because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(vellumkit::AllEventsWindowUiTest)
#include "all_events_window_ui_test.moc"
