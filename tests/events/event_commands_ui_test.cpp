/*
 * Runs the event report, bookmark and category count commands through their buttons, menu items
 * and a shortcut, on a whole application with a scripted desktop. That desktop supplies the clock
 * and answers the message boxes, so an answer is queued before each command that shows one, and
 * the box's text is read from LastAsked afterwards. Show() loads the notes and leaves the database
 * marked as unchanged, so a dirty mark seen later comes from the command under test.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::LocalTime;
using testing::MakeNote;
using testing::TableOf;
using testing::WriteFileBytes;

namespace {

// Events on either side of 11 December, one too far off, and a name outside ASCII.
NotesTable EventNotes() {
  return TableOf({
      MakeNote("Anna", "Home", "Event: Bday 12-11-1951"),
      MakeNote("Bob", "Home", "call him\r\nEvent: Call 12-09"),
      MakeNote("Zo\xEB", "Work", "Event: Trip 12-16-2000"),
      MakeNote("Dora", "Work", "Event: Far 12-17"),
  });
}

// Five days after the 11th is the 16th, so Trip is just inside and Far, on the 17th, just outside.
// The years play no part in the choice: events of 1951 and 2000 are listed in 2013.
const QString kReportOnTheEleventh =
    "Prior 5 days:\r\n   Bob\tCall\t12-09\r\n\r\n"
    "Today:\r\n   Anna\tBday\t12-11-1951\r\n\r\n"
    "Next 5 days:\r\n   Zo\u00EB\tTrip\t12-16-2000";

}  // namespace

class EventCommandsUiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainControls& C() { return m_app->window->controls; }
  // Needs at least one box to have been shown, since back() of an empty list is undefined.
  const testing::ScriptedDesktop::Asked& LastAsked() { return m_app->desktop.asked().back(); }

  void Show(NotesTable table) {
    m_app->database().ReplaceNotes(std::move(table));
    m_app->window->views->Refresh();
    // Last, so that nothing done while loading the notes leaves a dirty mark behind.
    m_app->database().Store.IsDirty = false;
  }
  std::string_view TextOf(std::size_t note) {
    return std::as_const(m_app->database().Notes).Trimmed(note, NoteField::Text);
  }
  QString CountReport() {
    // Queued first, because the command shows its box before it returns.
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdCategoryCounts);
    return LastAsked().text;
  }

 private slots:
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() {
    // A box that was expected but never came leaves its answer unused and fails the test here.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void reportFromTheButtonAndTheMenuReadsTheClockOnce() {
    Show(EventNotes());
    m_app->desktop.now = LocalTime(2013, 12, 11, 23, 59, 59);
    // Once, however many events it looks at: a report begun before midnight stays on its day.
    const int reads = m_app->desktop.clockReads();
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->window->toolButtons.value(kCmdEventReport)->click();
    QCOMPARE(m_app->desktop.clockReads(), reads + 1);
    QCOMPARE(LastAsked().text, kReportOnTheEleventh);
    QCOMPARE(LastAsked().caption, QString("Events"));
    QCOMPARE(LastAsked().style, 64u);
    const Point centred = CenterOverMainWindow(m_app->state, 370, 170);
    QCOMPARE(LastAsked().top_left, QPoint(centred.x, centred.y));

    // Five days back from the 22nd is the 17th: now Far is the one event just inside, and Trip on
    // the 16th has dropped out.
    m_app->desktop.now = LocalTime(2013, 12, 22);
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    MenuItem(m_app->window->menus.mnuActions, kCmdDisplayEventReport)->trigger();
    QCOMPARE(LastAsked().text, QString("Prior 5 days:\r\n   Dora\tFar\t12-17\r\n\r\n"
                                       "Today:\r\n   none\r\n\r\nNext 5 days:\r\n   none"));
    QVERIFY(!m_app->database().Store.IsDirty);  // the report changes nothing
  }

  void reportAtStartUpComesAfterTheSelectionAndBeforeTheFocus() {
    m_app.reset();  // one program at a time: the old one's end clears the seams
    // Only the window is built here; the start-up steps wait for Start() below, which leaves time
    // to write the database and the settings they read.
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string path = m_app->folder.File("notes.txt");
    QVERIFY(WriteDatabase(path, EventNotes(), DatabaseForm::Plain, ""));
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + path + "\nAutoCheckEvents= 1\nLastSel= 3\n");
    m_app->desktop.now = LocalTime(2013, 12, 11);
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    // These start with values that the checks below reject, so a callback that never ran fails the
    // test.
    int selected_row = -1;
    bool category_expanded = false;
    QString editor;
    // Runs while the box is up, halfway through the start-up. The state is copied out here because
    // later steps change it: the category is open now and closed by the end.
    m_app->desktop.whileMessageShown = [&](const testing::ScriptedDesktop::Asked& asked) {
      QCOMPARE(asked.caption, QString("Events"));
      QVERIFY(m_app->window->isVisible());
      selected_row = m_app->window->views->List().SelectedRow();
      editor = C().editor->toPlainText();
      category_expanded = C().tree->isExpanded(C().tree->model()->index(1, 0));  // "Work"
      // Moves the focus away, so that the search box can have it at the end only if the focus step
      // came after the report.
      C().editor->setFocus();  // the start-up's focus step is still to come
    };
    m_app->Start();
    QCOMPARE(m_app->desktop.asked().size(), std::size_t{1});
    QCOMPARE(LastAsked().text, kReportOnTheEleventh);
    // LastSel counts notes from 1 and rows count from 0, so 3 gives row 2.
    QCOMPARE(selected_row, 2);
    QVERIFY(editor.startsWith("Zo\u00EB\nWork\n"));
    QVERIFY(category_expanded);
    QCOMPARE(QApplication::focusWidget(), C().searchBox);
    QVERIFY(!C().tree->isExpanded(C().tree->model()->index(1, 0)));
  }

  // Each row is one run of addBookmark, with a fresh application: the text, whether the note is
  // selected, the text expected afterwards and the expected dirty mark.
  void addBookmark_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("nominal: trimmed, then a line of its own")
        << QByteArray("  plans for May  ") << true << QByteArray("plans for May\r\n:Bookmark:")
        << true;
    // Without a selected row the text stays as it is, while the dirty mark is expected all the
    // same; a note that already holds the marker leaves the mark unset.
    QTest::newRow("nominal: no row selected")
        << QByteArray("plans") << false << QByteArray("plans") << false;
    QTest::newRow("nominal: already bookmarked, anywhere")
        << QByteArray(" a :Bookmark: b") << true << QByteArray("a :Bookmark: b") << false;
    // 4990 + 2 for the line break + 8 of the marker's 10 characters fill the field's 5,000.
    const QByteArray long_text(4990, 'x');
    QTest::newRow("robustness: what fits of 4,990 characters")
        << long_text << true << long_text + "\r\n:Bookmar" << true;
  }
  void addBookmark() {
    QFETCH(QByteArray, text);
    QFETCH(bool, selected);
    QFETCH(QByteArray, after);
    QFETCH(bool, dirty);
    Show(TableOf({MakeNote("Anna", "Home", text.toStdString())}));
    if (!selected) C().list->selectionModel()->clear();
    m_app->window->toolButtons.value(kCmdAddBookmark)->click();
    QCOMPARE(QByteArray(TextOf(1).data(), static_cast<qsizetype>(TextOf(1).size())), after);
    QCOMPARE(m_app->database().Store.IsDirty, dirty);
    // The editor shows name, category and text on lines of their own, with plain \n where the note
    // stores \r\n.
    if (selected)
      QCOMPARE(C().editor->toPlainText(), "Anna\nHome\n" + QString(after).replace("\r\n", "\n"));
  }

  void clearAllBookmarksTakesOutEachMarkerWithItsLineBreak() {
    Show(TableOf({MakeNote("Anna", "Home", "a :Bookmark: b\r\n:Bookmark:"),
                  MakeNote("Bob", "Home", "first\r\n:Bookmark:\r\nlast"),
                  MakeNote("Cleo", "Home", "no marker")}));
    MenuItem(m_app->window->menus.mnuBookmark, kCmdClearBookmarks)->trigger();
    // The first marker becomes one space between the two already there, which makes three. The
    // second goes with its line break and leaves a space at the end, which the trimmed read drops.
    QCOMPARE(TextOf(1), "a   b");
    QCOMPARE(TextOf(2), "first \r\nlast");
    QCOMPARE(TextOf(3), "no marker");
    QVERIFY(m_app->database().Store.IsDirty);
    QCOMPARE(C().editor->toPlainText(), QString("Anna\nHome\na   b"));

    m_app->database().Store.IsDirty = false;  // with no marker left, still a change
    m_app->Command(kCmdClearBookmarks);
    QVERIFY(m_app->database().Store.IsDirty);
  }

  void showAllBookmarksSearchesForTheMarkerWithTheOptionsInForce() {
    Show(TableOf({MakeNote("Anna", "Home", "x\r\n:Bookmark:"), MakeNote("Bob", "Home", "plain"),
                  MakeNote("Cleo", "Home", "lower :bookmark:")}));
    // Leaves Bob alone in the list, so that Anna and Cleo below show that the marker search
    // replaces the earlier search and does not narrow its result.
    m_app->window->search->SearchFor("plain");
    QCOMPARE(m_app->ListedNames(), QStringList({"Bob"}));
    MenuItem(m_app->window->menus.mnuBookmark, kCmdShowBookmarks)->trigger();
    QCOMPARE(m_app->window->searchTermBox->Text(), QString(":Bookmark:"));
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string(":Bookmark:"));
    QCOMPARE(m_app->ListedNames(), QStringList({"Anna", "Cleo"}));
    // Turns case sensitivity on; the same command then no longer finds Cleo's lower-case marker.
    m_app->Command(kCmdCaseSensitive);
    m_app->Command(kCmdShowBookmarks);
    QCOMPARE(m_app->ListedNames(), QStringList({"Anna"}));
    QCOMPARE(m_app->window->StatusText(), QString("Matching Notes:  1"));
  }

  void categoryCountsOfWhatTheTreeShows() {
    QCOMPARE(CountReport(), QString("\r\n\r\nTotal Notes:  0"));  // an empty database
    QCOMPARE(LastAsked().caption, QString("Category Note Counts"));
    QCOMPARE(LastAsked().style, 8256u);

    // Work comes first among the notes but Home first in the report, which follows the order of
    // the tree.
    NotesTable table = TableOf({MakeNote("a", "Work", "x"), MakeNote("b", "Home", "find me"),
                                MakeNote("c", "Work", "x"), MakeNote("d", "Home", "find me"),
                                MakeNote("e", "Home", "x")});
    Show(std::move(table));
    // Opens all categories first, so that finding them closed below shows that the report closed
    // them.
    m_app->Command(kCmdExpandAll);
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QTest::keyClick(m_app->window.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(LastAsked().text, QString("\r\nHome   (3)\r\nWork   (2)\r\n\r\nTotal Notes:  5"));
    for (int g = 0; g < C().tree->model()->rowCount(); ++g) {
      QVERIFY(!C().tree->isExpanded(C().tree->model()->index(g, 0)));
    }

    m_app->window->search->SearchFor("find me");
    // Only b and d match, both in Home. Work has no match, so it gets no line at all, not one with
    // a zero.
    QCOMPARE(CountReport(), QString("\r\nHome   (2)\r\n\r\nTotal Notes:  2"));
  }
};

}  // namespace vellumkit

// Supplies main() and a QApplication and runs the private slots; addBookmark runs once for each
// row of its data function.
QTEST_MAIN(vellumkit::EventCommandsUiTest)
#include "event_commands_ui_test.moc"
