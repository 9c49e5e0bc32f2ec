/*
 * Drives the real main window and checks what a screen reader would learn from it, both by asking
 * Qt's accessibility interfaces and by recording the events they send. A handler installed once
 * for the whole run copies each event into a list belonging to the current test. Each test gets a
 * new program with the same three notes, clears the list just before the action it is about, and
 * then compares what was told. The names, row numbers and counts expected below all follow from
 * those notes.
 */
#include "base/accessibility.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <set>

#include "base/commands.h"
#include "events/all_events_window.h"
#include "search/find_dialog.h"
#include "shell/toolbar.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/category_tree.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/view_window.h"
#include "windows/view_windows.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;

namespace {

// What the program tells a screen reader, as it tells it.
struct Told {
  QAccessible::Event type;
  QAccessible::Role role;
  QString name;
  QAccessible::State changed;
};
// Null between tests, so that events from building and tearing down the window are dropped.
std::vector<Told>* g_told = nullptr;

// Qt takes a plain function pointer as its update handler, which can capture nothing; hence the
// global list.
void Record(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  if (!g_told || !iface) return;
  QAccessible::State changed;
  if (event->type() == QAccessible::StateChanged) {
    // Only an event of type StateChanged is of this class, so the cast must stay behind the test;
    // for other events `changed` keeps no flag set.
    changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
  }
  // Name and role are copied now, because the control may have changed or gone by the time the
  // test looks.
  g_told->push_back({event->type(), iface->role(), iface->text(QAccessible::Name), changed});
}

// Qt keeps the interface and deletes it with its object, so callers must not delete it.
QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString NameOf(QAccessibleInterface* iface) { return iface->text(QAccessible::Name); }

QList<QAccessibleInterface*> ChildrenOf(QAccessibleInterface* iface) {
  QList<QAccessibleInterface*> children;
  for (int i = 0; i < iface->childCount(); ++i) children << iface->child(i);
  return children;
}

// The roles a person meets: each must have a name, and none may be there unseen.
const std::set<QAccessible::Role> kControls = {
    QAccessible::PushButton,   QAccessible::CheckBox,     QAccessible::RadioButton,
    QAccessible::ComboBox,     QAccessible::EditableText, QAccessible::Table,
    QAccessible::Tree,         QAccessible::TreeItem,     QAccessible::Cell,
    QAccessible::ColumnHeader, QAccessible::StatusBar,    QAccessible::ToolBar,
    QAccessible::StaticText,   QAccessible::Notification, QAccessible::ScrollBar};

// Walks `iface` and its children: every control a screen reader can reach is named and shown.
// A closed menu is there to open; a text box's scroll bars are its own, and never shown.
void VerifyEverythingShownIsNamed(QAccessibleInterface* iface, const QString& path,
                                  QStringList& faults) {
  const QAccessible::Role role = iface->role();
  // Stops here for the whole subtree, so nothing inside a menu or a popup list is checked.
  if (role == QAccessible::PopupMenu || role == QAccessible::List) return;
  // The path grows with the depth and gives the role in hex: a Search button adds "/2b 'Search'".
  // It only serves to find the control when a test fails.
  const QString here = path + "/" + QString::number(role, 16) + " '" + NameOf(iface) + "'";
  if (kControls.contains(role)) {
    // A control without a name of its own passes if another one is its label.
    const bool labelled = !iface->relations(QAccessible::Label).isEmpty();
    if (NameOf(iface).trimmed().isEmpty() && !labelled) faults << "unnamed: " + here;
    if (iface->state().invisible) faults << "hidden: " + here;
    // Tables are let off the width check but not the other two.
    if (iface->rect().width() <= 0 && role != QAccessible::Table) faults << "no width: " + here;
  }
  // Client is the role Qt gives a plain widget that has no better one, so meeting it means that
  // nobody chose a role.
  if (role == QAccessible::Client) faults << "no role: " + here;
  if (role == QAccessible::EditableText) return;
  for (QAccessibleInterface* child : ChildrenOf(iface)) {
    VerifyEverythingShownIsNamed(child, here, faults);
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  // Filled through g_told while a test runs; the order is the order of the events.
  std::vector<Told> m_told;
  MainWindow& Window() { return *m_app->window; }
  const MainControls& Controls() { return m_app->window->controls; }
  std::vector<Told> ToldOf(QAccessible::Event type) const {
    std::vector<Told> told;
    for (const Told& t : m_told) {
      if (t.type == type) told.push_back(t);
    }
    return told;
  }

 private slots:
  // Runs once, before the first test. Qt sends accessibility events only while accessibility is
  // active, so without this the recorded list would stay empty.
  void initTestCase() {
    // As a screen reader's arrival switches it on; offscreen only a test does.
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(accessibility);
    accessibility->setActive(true);
    // From here on Qt hands events to Record instead of to the platform.
    QAccessible::installUpdateHandler(Record);
    QVERIFY(QAccessible::isActive());
  }
  void init() {
    m_app = std::make_unique<AppFixture>();
    // The list shows these as rows 0 to 2 in this order; the tree puts "Home" at row 0 and "Work"
    // at row 1.
    m_app->database().ReplaceNotes(
        TableOf({MakeNote("Brevik", "Work", "Event: Bday 01-02-1990"),
                 MakeNote("Hollant", "Work", "text"), MakeNote("Quay", "Home", "text")}));
    Window().views->Refresh();
    // Drops what the previous test left; recording starts only after the refresh, so its events
    // are not counted.
    m_told.clear();
    g_told = &m_told;
  }
  void cleanup() {
    // Comes first, so that closing the window records nothing.
    g_told = nullptr;
    // Fails a test that prepared an answer for a dialog that never asked for it.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  // Qt Test runs the test of the same name once for each row, with init and cleanup around each
  // run. The enum values travel as int, which needs no registration as a meta type.
  void everyControlHasItsNameAndRole_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("tree") << int(kCategoryTree) << int(QAccessible::Tree) << "Categories";
    QTest::newRow("note list") << int(kNoteList) << int(QAccessible::Table) << "Notes";
    QTest::newRow("editor") << int(kNoteEditor) << int(QAccessible::EditableText) << "Note";
    QTest::newRow("status bar") << int(kStatusBar) << int(QAccessible::StatusBar) << "Status";
    QTest::newRow("toolbar") << int(kToolbar) << int(QAccessible::ToolBar) << "Toolbar";
    QTest::newRow("label") << int(kSearchLabel) << int(QAccessible::StaticText) << "Search Terms:";
    QTest::newRow("Search button")
        << int(kSearchButton) << int(QAccessible::PushButton) << "Search";
  }
  void everyControlHasItsNameAndRole() {
    QFETCH(int, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface* iface = Of(Window().Control(control));
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(NameOf(iface), name);
  }

  void theWholeWindowIsNamedAndShowsOnlyWhatIsThere() {
    QAccessibleInterface* window = Of(&Window());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(NameOf(window), Window().windowTitle());
    // Collects all faults before failing, so that one run shows every control that needs work.
    QStringList faults;
    VerifyEverythingShownIsNamed(window, "", faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The search box's field is named by the label, which names the box as its buddy.
    QCOMPARE(NameOf(Of(Controls().searchBox->lineEdit())), QString("Search Terms"));
    // Asks from the box's side: it has exactly one label, and that is the label widget next to it.
    const auto labels = Of(Controls().searchBox)->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->object(), Controls().label);
  }

  void toolbarButtonsSayWhatTheyDo_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("key");
    QTest::newRow("File") << int(kCmdOpen) << "File"
                          << "Open Existing Database File"
                          << "Alt+F";
    QTest::newRow("Bookmark, which has no tooltip") << int(kCmdAddBookmark) << "Bookmark"
                                                    << "Add Bookmark"
                                                    << "Alt+B";
    QTest::newRow("Actions, whose tooltip names something else")
        << int(kCmdCloseViewWindowsButton) << "Actions"
        << "Close View Dialogs"
        << "Alt+A";
    QTest::newRow("Settings") << int(kCmdOnTopButton) << "Settings"
                              << "On Top"
                              << "Alt+S";
    QTest::newRow("View All") << int(kCmdViewAll) << "View All"
                              << "View All Notes in ListView"
                              << "Alt+L";
  }
  // Name, description and key are asked for separately, since a screen reader reads them
  // separately.
  void toolbarButtonsSayWhatTheyDo() {
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, key);
    QAccessibleInterface* button = Of(Window().toolButtons.value(command));
    QCOMPARE(button->role(), QAccessible::PushButton);
    QCOMPARE(NameOf(button), name);
    QCOMPARE(button->text(QAccessible::Description), description);
    QCOMPARE(button->text(QAccessible::Accelerator), key);
    // The tooltip must still be the command's own text, whatever the accessible name and
    // description say.
    QCOMPARE(Window().toolButtons.value(command)->toolTip(), TooltipText(command));
  }

  // Every way of pressing a button goes through its command, so that the box shows what the
  // program holds: the next save asks for the password.
  void encryptPressedAnyWayEncryptsTheNextSave_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("a screen reader's toggle") << "toggle";
    QTest::newRow("the button's own toggle") << "button toggle";
    QTest::newRow("a click") << "click";
    QTest::newRow("its key") << "key";
  }
  void encryptPressedAnyWayEncryptsTheNextSave() {
    QFETCH(QString, way);
    QToolButton* encrypt = Window().toolButtons.value(kCmdEncrypt);
    QAccessibleInterface* button = Of(encrypt);
    QCOMPARE(button->role(), QAccessible::CheckBox);
    if (way == "toggle") {
      // What a screen reader calls; it never touches the mouse or the keyboard.
      button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else if (way == "button toggle") {
      encrypt->toggle();
    } else if (way == "click") {
      QTest::mouseClick(encrypt, Qt::LeftButton);
    } else {
      // Goes to whatever has the focus, not to the button, because the key must work from anywhere
      // in the window.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    }
    // The database, the button and the accessible state must agree; a toggle that skipped the
    // command would change only the last two.
    QVERIFY(m_app->database().Store.SaveEncrypted);
    QVERIFY(encrypt->isChecked());
    QVERIFY(button->state().checked);
    // The answer must be waiting before the key is pressed, as the save asks for the password at
    // once.
    m_app->desktop.AnswerNextPassword("");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_app->desktop.asked().back().caption, QString("Save File ... Enter password:"));
  }

  // A sighted user sees one column, "Name", with a box on each row; a column dragged open is
  // seen too.
  void theNoteListShowsItsShownColumnsAndTicks() {
    QAccessibleInterface* list = Of(Controls().list);
    QAccessibleTableInterface* table = list->tableInterface();
    QCOMPARE(table->columnCount(), 1);
    QCOMPARE(table->rowCount(), 3);
    // One header cell and three rows of one cell each.
    QCOMPARE(list->childCount(), 1 + 3);
    QCOMPARE(list->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(NameOf(list->child(0)), QString("Name   (3)  "));
    QAccessibleInterface* hollant = table->cellAt(1, 0);
    QCOMPARE(hollant->role(), QAccessible::CheckBox);
    QCOMPARE(NameOf(hollant), QString("Hollant"));
    QVERIFY(hollant->state().checkable && !hollant->state().checked);
    // Children count from the header: it is 0, "Brevik" is 1 and "Hollant" is 2, though its row is
    // 1.
    QCOMPARE(list->indexOfChild(hollant), 2);
    QCOMPARE(hollant->tableCellInterface()->rowIndex(), 1);

    // Space on the current row ticks it, and says so.
    Controls().list->setFocus();
    Window().views->List().SelectRow(1);
    // Selecting the row tells things too; only the events of the key press are wanted.
    m_told.clear();
    QTest::keyClick(Controls().list, Qt::Key_Space);
    QVERIFY(Controls().listModel->IsChecked(1));
    const std::vector<Told> ticks = ToldOf(QAccessible::StateChanged);
    // Exactly one: a second event would make a screen reader say the tick twice.
    QCOMPARE(ticks.size(), std::size_t{1});
    QCOMPARE(ticks[0].name, QString("Hollant"));
    // `changed` marks which flags changed, not their new value; the next check reads the value
    // itself.
    QVERIFY(ticks[0].changed.checked);
    QVERIFY(table->cellAt(1, 0)->state().checked);
    // A screen reader's toggle clears it again.
    table->cellAt(1, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!Controls().listModel->IsChecked(1));

    // Once it has a width, the column counts for a screen reader too, and its header moves in as
    // child 1.
    Controls().list->horizontalHeader()->resizeSection(1, 40);  // "Pos" dragged open
    QCOMPARE(table->columnCount(), 2);
    // Row 2 is "Quay", whose position is shown counting from 1.
    QCOMPARE(NameOf(table->cellAt(2, 1)), QString("3"));
    QCOMPARE(NameOf(list->child(1)), QString("Pos"));
  }

  void theTreeHasNoHeaderAndShowsOnlyOpenNodes() {
    Window().views->Tree().CollapseAllCategories();
    QAccessibleInterface* tree = Of(Controls().tree);
    // "Home" and "Work" only: the notes in closed categories are not there for a screen reader.
    QCOMPARE(tree->childCount(), 2);
    QAccessibleInterface* work = tree->child(1);
    QCOMPARE(work->role(), QAccessible::TreeItem);
    QCOMPARE(NameOf(work), QString("Work"));
    QVERIFY(work->state().expandable && work->state().collapsed);
    Controls().tree->expand(Controls().treeModel->index(1, 0));
    // Opening "Work" puts its two notes behind it: Home, Work, Brevik, Hollant.
    QCOMPARE(tree->childCount(), 4);
    QCOMPARE(NameOf(tree->child(2)), QString("Brevik"));
    QVERIFY(tree->child(1)->state().expanded);
    // The tree's role check goes over all nodes, since a header would come as one more child.
    for (QAccessibleInterface* node : ChildrenOf(tree)) {
      QVERIFY(node->role() != QAccessible::ColumnHeader);
    }
  }

  // Only the control with the keyboard focus tells of the item it is at.
  void focusIsToldOnlyByTheControlThatHasIt_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focused");  // the names told to have the focus, in order
    // From the category "Home" to its note, which the list follows without a word.
    QTest::newRow("Down in the tree") << int(kCategoryTree) << "Down"
                                      << "Quay";
    QTest::newRow("Down in the list") << int(kNoteList) << "Down"
                                      << "Hollant";
    QTest::newRow("Ctrl+N in the search box") << int(kSearchBox) << "Ctrl+N"
                                              << "";
    QTest::newRow("Enter in the search box") << int(kSearchBox) << "Return"
                                             << "";
  }
  void focusIsToldOnlyByTheControlThatHasIt() {
    QFETCH(int, control);
    QFETCH(QString, keys);
    QFETCH(QString, focused);
    // "Home" must be open, or Down would go to "Work" instead of the note "Quay".
    Window().views->Tree().ExpandAllCategories();
    QWidget* widget = Window().Control(control);
    widget->setFocus();
    // Sets the same start for every row: the tree on "Home", the list on its first note.
    Controls().tree->setCurrentIndex(Controls().treeModel->index(0, 0));  // "Home"
    Window().views->List().SelectRow(0);
    // Lets events that were put off arrive now, so that clearing the list removes them as well.
    QCoreApplication::processEvents();
    m_told.clear();
    for (const QString& key : keys.split(' ')) {
      // Reads the first key combination of the text: "Ctrl+N" gives the N key with the Control
      // modifier.
      const QKeyCombination combination = QKeySequence::fromString(key)[0];
      // The focus is looked up again for each key, since the one before may have moved it.
      QTest::keyClick(QApplication::focusWidget(), combination.key(),
                      combination.keyboardModifiers());
    }
    QCoreApplication::processEvents();
    QStringList told;
    for (const Told& t : ToldOf(QAccessible::Focus)) {
      // Only items of the tree and the list count; the focus of a whole control, such as the
      // search box, is left aside.
      if (t.role == QAccessible::TreeItem || t.role == QAccessible::CheckBox ||
          t.role == QAccessible::Cell) {
        told << t.name;
      }
    }
    // An empty expectation means that no item may be told at all, even when the keys change the
    // selection.
    QCOMPARE(told.join(' '), focused);
  }

  void eachStatusMessageIsToldAsANotification() {
    Window().ShowStatus("Matching Notes:  1");
    const std::vector<Told> shown = ToldOf(QAccessible::ObjectShow);
    // One message, one event; a second would be read out twice.
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].role, QAccessible::Notification);
    QCOMPARE(shown[0].name, QString("Matching Notes:  1"));
    QAccessibleInterface* bar = Of(Controls().statusBar);
    // The bar offers the message as its only child, so a screen reader can also read it later.
    QCOMPARE(bar->childCount(), 1);
    QCOMPARE(NameOf(bar->child(0)), QString("Matching Notes:  1"));
  }

  void theOtherWindowsAreWindowsWithNamedControls() {
    // Viewing a note needs a current one.
    Window().views->List().SelectRow(0);
    Window().Command(kCmdViewNote);
    // The view is found as a child of the main window, which is how the program is expected to own
    // it.
    auto* view = Window().findChild<ViewWindow*>();
    QVERIFY(view);
    QCOMPARE(Of(view)->role(), QAccessible::Window);
    QCOMPARE(NameOf(Of(view->TextBox())), QString("Note"));
    QStringList faults;
    VerifyEverythingShownIsNamed(Of(view), "", faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    Window().Command(kCmdFind);
    auto* find = Window().findChild<FindDialog*>();
    QVERIFY(find);
    QCOMPARE(NameOf(Of(find->TermBox())), QString("Find This:"));
    Window().Command(kCmdEscape);

    // The events window is modal and holds up the command that opens it, so the checks are queued
    // first and run inside its event loop.
    QTimer::singleShot(0, [] {
      auto* events = qobject_cast<AllEventsWindow*>(QApplication::activeModalWidget());
      // The cast gives null if another window, or none, is the active modal one.
      QVERIFY(events);
      QAccessibleInterface* list = Of(events->List());
      QCOMPARE(NameOf(list), QString("Events"));
      QStringList headers;
      for (int column = 0; column < list->tableInterface()->columnCount(); ++column) {
        headers << list->tableInterface()->columnDescription(column);
      }
      QCOMPARE(headers, QStringList({"Name", "Event", "Date"}));  // not the hidden "Pos"
      // Without this the command below would not return.
      events->close();
    });
    Window().Command(kCmdAllEvents);
  }
};

}  // namespace vellumkit

// Supplies a main function that makes the application object and runs the private slots as tests.
// The moc output is included below because the Q_OBJECT class stands in a source file, not in a
// header.
QTEST_MAIN(vellumkit::AccessibilityTest)
#include "accessibility_test.moc"
