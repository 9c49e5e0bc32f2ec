#include "windows/view_windows.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include "base/commands.h"
#include "base/control_id.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/screenshot.h"
#include "views/category_tree.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/view_window.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::Screenshot;
using testing::TableOf;

// The offscreen desktop is one 1280 x 800 screen that frames every window with 2 pixels all
// round: the main window's client area starts at (302, 302), and a view window is 304 x 264
// on the screen, its corner 2 pixels up and left of its client area's.
class ViewWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  ViewWindows& Views() { return *Window().viewWindows; }
  NoteList& List() { return Window().views->List(); }

  std::vector<ViewWindow*> Open() { return Views().Windows(); }
  // Views the note of list row `row` as the toolbar's "View" does; the window it opened.
  ViewWindow* View(int row) {
    List().SelectRow(row);
    const std::size_t before = Open().size();
    m_app->Command(kCmdViewNote);
    if (Open().size() != before + 1) return nullptr;
    ViewWindow* window = Open().back();
    if (!QTest::qWaitForWindowExposed(window)) return nullptr;
    return window;
  }
  QPoint Corner(const ViewWindow* window) { return window->frameGeometry().topLeft(); }
  // The user drags `window` so that its corner is at `corner` on the screen.
  void Drag(ViewWindow* window, QPoint corner) {
    window->move(corner);
    QCoreApplication::processEvents();
  }
  void Focus(QWidget* field) {
    field->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), field->window());
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
  }
  // A double click as the mouse gives one: a click, then the second press.
  void DoubleClick(QAbstractItemView* view, QPoint at) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  }
  void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    m_app->database().ReplaceNotes(
        TableOf({MakeNote("  Trip ", "Travel", "Pack\r\nbags  "),
                 MakeNote("Budget", "Work", "a\r\nb"), MakeNote("Caf\xE9", "", "")}));
    Window().views->Refresh();
  }
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void aWindowShowsTheNoteAsItWasWhenItOpened() {
    ViewWindow* window = View(0);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("Trip   (View Only)"));
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), &Window());
    QCOMPARE(window->size(), QSize(300, 260));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QVERIFY(!Window().isModal() && Window().isEnabled());  // the main window stays usable

    QPlainTextEdit* box = window->TextBox();
    QCOMPARE(ControlIdOf(box), 587);
    QCOMPARE(box->toPlainText(), QString("Trip\nTravel\nPack\nbags"));
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->font(), Window().noteFont);
    QCOMPARE(box->textCursor().position(), 0);
    QVERIFY(!box->textCursor().hasSelection());
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Neither an edit nor the note's end changes what the window shows.
    List().SelectRow(0);
    Window().controls.editor->setFocus();
    QTest::keyClicks(Window().controls.editor, "xyz");
    QVERIFY(m_app->database().Notes.Trimmed(1, NoteField::Name) != std::string_view("Trip"));
    m_app->database().ReplaceNotes(NotesTable::Empty());
    Window().views->Refresh();
    QCOMPARE(box->toPlainText(), QString("Trip\nTravel\nPack\nbags"));

    QVERIFY(View(0) == nullptr);  // no rows: nothing to view
    QCOMPARE(m_app->desktop.beeps(), 1);
  }

  void theTextBoxFollowsTheClientArea() {
    ViewWindow* window = View(1);
    QVERIFY(window);
    QCOMPARE(window->TextBox()->geometry(), QRect(10, 10, 280, 240));
    window->resize(451, 333);
    QCOMPARE(window->TextBox()->geometry(), QRect(10, 10, 431, 313));
  }

  void theViewCommandNeedsASelectedRow() {
    List().Widget()->selectionModel()->clear();
    m_app->Command(kCmdViewNote);
    QVERIFY(Open().empty());
    QCOMPARE(m_app->desktop.beeps(), 1);
  }

  void enterAndDoubleClicksInListAndTreeView() {
    List().SelectRow(2);
    List().Widget()->setFocus();
    QTest::keyClick(List().Widget(), Qt::Key_Return);
    QCOMPARE(Open().size(), 1u);
    QCOMPARE(Open().back()->windowTitle(), QString::fromUtf8("Café   (View Only)"));

    QTableView* list = List().Widget();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    DoubleClick(list, row.center());
    QCOMPARE(Open().size(), 2u);
    QCOMPARE(Open().back()->windowTitle(), QString("Budget   (View Only)"));

    // In the tree a note views, a category does not.
    QTreeView* tree = Window().views->Tree().Widget();
    tree->expandAll();
    const QModelIndex category = tree->model()->index(0, 0);
    DoubleClick(tree, tree->visualRect(category).center());
    QCOMPARE(Open().size(), 2u);
    tree->expandAll();  // the double click folded the category
    const QModelIndex note = tree->model()->index(0, 0, category);
    DoubleClick(tree, tree->visualRect(note).center());
    QCOMPARE(Open().size(), 3u);
    QCOMPARE(Open().back()->windowTitle(), note.data().toString() + "   (View Only)");
  }

  // A double click on the empty part of the list or of the tree views the selected note as
  // a double click on a row does: in the list whatever is selected (a beep when nothing is),
  // in the tree while a note is selected there, and nothing while a category is.
  void aDoubleClickOnTheEmptyPartViewsTheSelectedNote() {
    // The list's first click there clears its selection, as on the system this comes from:
    // the view then beeps.
    QTableView* list = List().Widget();
    List().SelectRow(1);
    DoubleClick(list, QPoint(20, list->viewport()->height() - 5));
    QVERIFY(Open().empty());
    QCOMPARE(m_app->desktop.beeps(), 1);

    QTreeView* tree = Window().views->Tree().Widget();
    const QPoint below_the_nodes(20, tree->viewport()->height() - 5);
    tree->expandAll();
    const QModelIndex category = tree->model()->index(0, 0);
    const QModelIndex note = tree->model()->index(0, 0, category);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(note).center());
    DoubleClick(tree, below_the_nodes);
    QCOMPARE(Open().size(), 1u);
    QCOMPARE(Open().back()->windowTitle(), note.data().toString() + "   (View Only)");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(category).center());
    DoubleClick(tree, below_the_nodes);
    QCOMPARE(Open().size(), 1u);
    QCOMPARE(m_app->desktop.beeps(), 1);
  }

  void windowsCascadeFromTheFirstPositionKeptOnTheScreen() {
    // (100, -300) from the client area is (402, 2): pushed down to the 40-pixel margin.
    QCOMPARE(Corner(View(0)), QPoint(402, 40));
    QCOMPARE(Corner(View(0)), QPoint(442, 40));
    QCOMPARE(Corner(View(1)), QPoint(482, 40));
    QCOMPARE(Views().Placement().NextViewPosition(), (Point{180, -280}));
    QCOMPARE(Open().size(), 3u);  // any number, also of one note
  }

  void theNextWindowCascadesFromADraggedOne() {
    ViewWindow* first = View(0);
    View(1);
    // The next one goes 40 right and 10 down from the dragged corner plus the border.
    Drag(first, QPoint(100, 150));
    QCOMPARE(Corner(first), QPoint(100, 150));
    QCOMPARE(Corner(View(2)), QPoint(142, 162));
    // A window dragged past the edge stays there: only a window that opens is kept on screen.
    // The next one's right edge would pass 1280 - 40.
    Drag(first, QPoint(1100, 150));
    QCOMPARE(Corner(first), QPoint(1100, 150));
    QCOMPARE(Corner(View(2)), QPoint(936, 162));
  }

  void withoutAutoPositionWindowsOpenWhereTheNextPositionStands() {
    m_app->Command(kCmdAutoPosition);
    QCOMPARE(m_app->state.Settings.AutoPosition, 0);
    // At the start of a run: the client area's corner.
    QCOMPARE(Corner(View(0)), QPoint(302, 302));
    ViewWindow* second = View(1);
    QCOMPARE(Corner(second), QPoint(302, 302));
    Drag(second, QPoint(120, 90));
    QCOMPARE(Corner(View(2)), QPoint(122, 92));
    m_app->Command(kCmdCloseViewWindows);
    // (FirstDX - 40, FirstDY - 10) is (362, -8) on the screen.
    QCOMPARE(Corner(View(0)), QPoint(362, 40));
  }

  void closingOneLeavesTheOthersAndTheLastClosedStartsAgain() {
    ViewWindow* first = View(0);
    ViewWindow* second = View(1);
    ViewWindow* third = View(2);
    QTest::keyClick(second->TextBox(), Qt::Key_Escape);
    QVERIFY(!second->isVisible());
    DeleteClosed();
    QCOMPARE(Open(), (std::vector<ViewWindow*>{first, third}));
    View(0);  // the cascade goes on from the third
    QCOMPARE(Views().Placement().NextViewPosition(), (Point{220, -270}));

    Focus(first->TextBox());
    m_app->Command(kCmdCloseViewWindow);
    third->close();  // the close box
    Open().back()->close();
    DeleteClosed();
    QVERIFY(Open().empty());
    QCOMPARE(Corner(View(1)), QPoint(402, 40));
  }

  void closeAllClosesEveryWindowAndStartsTheCascadeAgain() {
    View(0);
    View(1);
    ViewWindow* third = View(2);
    Drag(third, QPoint(50, 60));
    m_app->Command(kCmdCloseViewWindowsButton);  // the "Actions" button's body
    QVERIFY(Open().empty());
    QCOMPARE(Views().Placement().NextViewPosition(), (Point{60, -310}));
    QCOMPARE(Corner(View(0)), QPoint(402, 40));
    View(1);
    QTest::keyClick(Open().back()->TextBox(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(Open().empty());
    View(0);
    MenuItem(Window().menus.mnuActions, kCmdCloseViewWindows)->trigger();
    QVERIFY(Open().empty());
    DeleteClosed();
    QVERIFY(Window().findChildren<ViewWindow*>().isEmpty());
  }

  void useAsFirstPositionTakesTheFocusedWindowsCornerIntoTheSettings() {
    View(0);
    ViewWindow* second = View(1);
    View(2);
    Drag(second, QPoint(250, 120));
    Focus(second->TextBox());
    m_app->Command(kCmdUseAsFirstPosition);
    QCOMPARE(m_app->state.Settings.FirstDX, -52);
    QCOMPARE(m_app->state.Settings.FirstDY, -182);
    m_app->Command(kCmdCloseViewWindows);
    QCOMPARE(Corner(View(0)), QPoint(250, 120));
    QCOMPARE(Corner(View(0)), QPoint(290, 130));

    // With the focus outside every view window nothing changes.
    Focus(List().Widget());
    m_app->Command(kCmdUseAsFirstPosition);
    m_app->Command(kCmdCloseViewWindow);
    QCOMPARE(m_app->state.Settings.FirstDX, -52);
    QCOMPARE(Open().size(), 2u);

    // Written with the other settings when the program ends.
    Window().close();
    QFile file(QString::fromStdString(SettingsFilePath(m_app->state)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray settings = file.readAll();
    QVERIFY2(settings.contains("FirstDX=-52") && settings.contains("FirstDY=-182"),
             settings.constData());
  }

  void screenshots() {
    VELLUMKIT_SKIP_WITHOUT_SCREENSHOT_FOLDER();
    ViewWindow* window = View(0);
    Screenshot(window, "view-window");
    Focus(window->TextBox());
    QContextMenuEvent request(QContextMenuEvent::Mouse, {40, 40},
                              window->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(window->TextBox()->viewport(), &request);
    Screenshot(Window().menus.mnuViewWindow, "menu-view-window");
    Window().menus.mnuViewWindow->hide();
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::ViewWindowsTest)
#include "view_windows_test.moc"
