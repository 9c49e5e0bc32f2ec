/*
 * Drives the main window through commands, keys, clicks and edits and checks that the note list,
 * category tree, editor, status bar and database stay in step. Before each test init() starts a
 * program over five notes; a test that needs other notes or settings calls StartWith again, which
 * replaces that program. Answers to the program's questions are queued before the step that asks
 * them, and cleanup() fails a test that leaves one unused. Rows and model indexes count from 0 but
 * notes from 1, so a list with nothing hidden shows note n in row n - 1.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "base/accessibility.h"
#include "base/commands.h"
#include "base/message_box_style.h"
#include "shell/dispatch.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/screenshot.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_list_model.h"
#include "views/note_views.h"
#include "views/sort_arrow_header.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::Screenshot;
using testing::TableOf;
using testing::WriteFileBytes;

// QtTest runs each private slot as a test, apart from the reserved names such as init and cleanup,
// which it calls around every test. Helpers therefore belong above that section, or they would run
// as tests themselves.
class NavigationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  // Looked up anew on each call, because StartWith replaces the whole window; a reference kept
  // from before it would point into the destroyed one.
  MainControls& C() { return m_app->window->controls; }
  NoteList& List() { return m_app->window->views->List(); }

  // Starts the program over a database of these notes, with these lines in the settings.
  void StartWith(NotesTable table, const std::string& settings = "",
                 const std::function<void()>& before_completion = {}) {
    // Ends the running program before the next is built. With the assignment alone, the new
    // fixture would be constructed while the old one was still alive.
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string path = m_app->folder.File("notes.txt");
    QVERIFY(WriteDatabase(path, table, DatabaseForm::Encrypted, "k"));
    // The caller's lines land in the [All] section after the fixed ones, so they need no heading,
    // only a line end each.
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + path + "\nWideControls= 0\n" + settings);
    // The database was written encrypted under this password and the program asks for it while it
    // starts, so the answer has to be waiting before Start is called.
    m_app->desktop.AnswerNextPassword("k");
    m_app->Start(before_completion);
  }
  // Whatever the editor can be typed into shows the note it writes to: the selected one.
  void VerifyEditorShowsTheSelectedNote() {
    const std::size_t note = List().CurrentNote();
    // Compared before the branch below, so with nothing selected the editor too must report note
    // 0.
    QCOMPARE(m_app->window->views->Editor().ShownNote(), note);
    if (note == 0) {  // nothing selected: nothing to type into
      QVERIFY(C().editor->isReadOnly());
      QCOMPARE(C().editor->toPlainText(), QString());
      return;
    }
    // The first line of the editor is the note's name. fromStdString reads UTF-8, so this check
    // suits names in plain ASCII or in a UTF-8 table, not accented Windows-1252 ones.
    QCOMPARE(C().editor->toPlainText().section('\n', 0, 0),
             QString::fromStdString(
                 std::string(m_app->database().Notes.Trimmed(note, NoteField::Name))));
  }
  // Another window of the desktop takes the activation, as a window manager may do at any
  // moment: the main window's controls then have no keyboard focus.
  void ActivateAnotherWindow() {
    m_other = std::make_unique<QWidget>();
    m_other->show();
    QApplication::setActiveWindow(m_other.get());
    QVERIFY(!C().list->hasFocus());
  }
  // Kept as a member so that the other window stays open after ActivateAnotherWindow returns;
  // cleanup closes it once the program is gone.
  std::unique_ptr<QWidget> m_other;
  // The names are not in alphabetical order and the categories are mixed, so sorting and grouping
  // both show. The tree makes of them Home with two and four, Travel with five, and Work with one
  // and three.
  NotesTable FiveNotes() {
    return TableOf({MakeNote("one", "Work", "1"), MakeNote("two", "Home", "2"),
                    MakeNote("three", "Work", "3"), MakeNote("four", "Home", "4"),
                    MakeNote("five", "Travel", "5")});
  }

  // One string for each category, with its notes in tree order, such as "Home: two,four".
  QStringList TreeTexts() {
    QStringList texts;
    for (int g = 0; g < C().treeModel->rowCount(); ++g) {
      const QModelIndex category = C().treeModel->index(g, 0);
      QStringList notes;
      for (int k = 0; k < C().treeModel->rowCount(category); ++k) {
        notes << C().treeModel->index(k, 0, category).data().toString();
      }
      texts << category.data().toString() + ": " + notes.join(",");
    }
    return texts;
  }
  QString Header() {
    return C().listModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  // The sort arrow the list's header draws beside the text of `column`.
  QIcon HeaderArrow(int column) {
    return qobject_cast<SortArrowHeader*>(C().list->horizontalHeader())->Arrow(column);
  }
  void ClickTreeNode(const QModelIndex& node) {
    // The focus is set first, so that the tree is already the view in use when the change of the
    // current node is handled.
    C().tree->setFocus();
    C().tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  }
  void TypeInEditor(int line, const QString& text) { m_app->TypeInEditor(line, text); }

 private slots:
  void init() { StartWith(FiveNotes()); }
  void cleanup() {
    // An answer left over means that a question the test counted on was never asked.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
    m_other.reset();
  }

  void listShowsTheNotesInViewInTableOrder() {
    NotesTable table = FiveNotes();
    table.Assign(2, NoteField::InView, "-");
    StartWith(std::move(table));
    QCOMPARE(m_app->ListedNames(), QStringList({"one", "three", "four", "five"}));
    // With note 2 out of view the list closes up: row 1 now holds note 3, and kPos gives the
    // note's number, not the row's.
    QCOMPARE(C().listModel->index(1, NoteListModel::kPos).data().toString(), QString("3"));
    QCOMPARE(C().list->horizontalHeader()->sectionSize(1), 0);
    // One of the five notes is out of view and the count carries a star; with all in view, as in
    // the next test, it is a bare number.
    QCOMPARE(Header(), QString("Name   (*4)  "));
    m_app->Command(kCmdCheckAll);
    QVERIFY(C().listModel->IsChecked(0) && C().listModel->IsChecked(3));
    m_app->Command(kCmdUncheckAll);
    QVERIFY(!C().listModel->IsChecked(0));
  }

  void treeGroupsCategoriesWithoutRegardToCase() {
    StartWith(
        TableOf({MakeNote("a", "Work", ""), MakeNote("b", "beta", ""), MakeNote("c", "work", ""),
                 MakeNote("d", "", ""), MakeNote("e", " WORK ", ""), MakeNote("f", "Alpha", ""),
                 MakeNote("g", "gamma", ""), MakeNote("g", "gamma", "")}));
    // Notes 1, 3 and 5 share one group, since letter case and outer spaces do not count, and the
    // group takes its first note's spelling. By byte values Work would come before beta. The two
    // notes named g stay separate, and the empty category sorts first.
    QCOMPARE(TreeTexts(), QStringList({": d", "Alpha: f", "beta: b", "gamma: g,g", "Work: a,c,e"}));
    QCOMPARE(Header(), QString("Name   (8)  "));
    // Each row names its note node, and each note node knows its row.
    for (int r = 0; r < C().listModel->rowCount(); ++r) {
      // The number in the kNode column is what NodeOfRow takes. RowOfNode answers with a row
      // counted from 1, which leaves 0 free to mean a category.
      const int node = C().listModel->index(r, NoteListModel::kNode).data().toString().toInt();
      QCOMPARE(C().treeModel->RowOfNode(C().treeModel->NodeOfRow(node)), r + 1);
    }
    QCOMPARE(C().treeModel->RowOfNode(C().treeModel->index(0, 0)), 0);  // a category
  }

  void startupSelectsTheLastRowAndCollapsesTheTree() {
    QCOMPARE(List().SelectedRow(), 0);  // LastSel 1
    for (int g = 0; g < C().treeModel->rowCount(); ++g) {
      QVERIFY(!C().tree->isExpanded(C().treeModel->index(g, 0)));
    }
    QCOMPARE(m_app->window->StatusText(), QString("one  :  Work  :  2012-01-10 10:29:00"));
    QCOMPARE(C().editor->toPlainText(), QString("one\nWork\n1"));
  }

  void startupShowsTheLastSelectedNoteWhateverHasTheActivation() {
    // LastSel counts from 1, so 3 means row 2. The lambda takes the activation away while the
    // program is still starting, so the note has to reach the editor without the list having the
    // focus.
    StartWith(FiveNotes(), "LastSel= 3\n", [this] { ActivateAnotherWindow(); });
    QCOMPARE(List().SelectedRow(), 2);
    VerifyEditorShowsTheSelectedNote();
    QTest::keyClicks(C().editor, "X");  // an edit lands in the note shown and no other
    QCOMPARE(m_app->database().Notes.Trimmed(3, NoteField::Name), std::string_view("Xthree"));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("one"));
  }

  // A new note's name is selected in the editor, so typing names it; whichever control the
  // command came from.
  void aNewNoteIsNamedByTyping() {
    // A control has the keyboard focus only while its window is the active one, so the hasFocus
    // check below depends on this.
    QApplication::setActiveWindow(m_app->window.get());
    for (QWidget* from : {static_cast<QWidget*>(C().list), static_cast<QWidget*>(C().tree),
                          static_cast<QWidget*>(C().searchBox)}) {
      from->setFocus();
      m_app->Command(kCmdAddNote);
      QVERIFY(C().editor->hasFocus());
      QCOMPARE(C().editor->textCursor().selectedText(), QString("<new name>"));
      QTest::keyClicks(C().editor, "Ann");
      // A new note is appended, so the table's upper bound is its number.
      const std::size_t note = m_app->database().Notes.UpperBound();
      QCOMPARE(m_app->database().Notes.Trimmed(note, NoteField::Name), std::string_view("Ann"));
      QCOMPARE(List().SelectedRow() + 1, static_cast<int>(note));
    }
  }

  // Goes through the operations that refill the list: adding, sorting, searching, viewing all,
  // deleting, loading the sample and opening a file. Were the editor left on another note after
  // one of them, typing would change a note that is not the selected one.
  void everyRefreshLeavesTheEditorOnTheSelectedNote() {
    m_app->Command(kCmdAddNote);
    VerifyEditorShowsTheSelectedNote();
    List().SelectRow(3);
    // Emits the header's signal directly, which runs the connected slots as a click would and
    // needs no pixel position.
    C().list->horizontalHeader()->sectionClicked(0);  // sort
    VerifyEditorShowsTheSelectedNote();
    C().searchBox->setEditText("Home");
    m_app->Command(kCmdSearch);
    QCOMPARE(m_app->ListedNames(), QStringList({"two", "four"}));
    VerifyEditorShowsTheSelectedNote();
    m_app->Command(kCmdViewAll);
    VerifyEditorShowsTheSelectedNote();
    // While the delete question is open another window takes the activation.
    List().SelectRow(2);
    C().list->setFocus();
    // Both the hook and the answer are set up before the command, because the question is asked
    // and answered inside the call to Command.
    m_app->desktop.DoBeforeNextAnswer([this] { ActivateAnotherWindow(); });
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdDelete);
    // The row below moves up into the gap, so the selection keeps its row number but now stands
    // for a different note, which the editor must show.
    QCOMPARE(List().SelectedRow(), 2);
    VerifyEditorShowsTheSelectedNote();
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    // The sample command asks two questions here, so it needs two answers.
    m_app->desktop.AnswerNextMessage(mb::kIdYes);
    m_app->Command(kCmdSampleDatabase);
    VerifyEditorShowsTheSelectedNote();
    // Open, giving up the sample's unsaved notes.
    const std::string other = m_app->folder.File("other.txt");
    QVERIFY(WriteDatabase(other, TableOf({MakeNote("alpha", "A", "a"), MakeNote("beta", "B", "b")}),
                          DatabaseForm::Plain, ""));
    m_app->desktop.AnswerNextMessage(mb::kIdNo);
    m_app->desktop.AnswerNextFile(QString::fromStdString(other));
    m_app->Command(kCmdOpen);
    QCOMPARE(m_app->database().Store.CurrentFilePath, other);
    VerifyEditorShowsTheSelectedNote();
  }

  void theHeaderCountFollowsEveryRebuild() {
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->desktop.AnswerNextMessage(mb::kIdYes);
    m_app->Command(kCmdSampleDatabase);
    QCOMPARE(Header(), QString("Name   (6)  "));
    List().SelectRow(0);
    // Two ticked rows and the selected row 0 are three different notes, so 6 - 3 = 3 remain in the
    // count below.
    for (int r : {1, 3})
      C().listModel->setData(C().listModel->index(r, 0), Qt::Checked, Qt::CheckStateRole);
    C().list->setFocus();
    // Switches the delete question off, which is why no answer is queued for the delete that
    // follows.
    m_app->Command(kCmdConfirmDelete);
    m_app->Command(kCmdDelete);
    QCOMPARE(Header(), QString("Name   (3)  "));
  }

  void sortAlternatesAndKeepsTheCurrentNote() {
    // QIcon has no equality operator, but copies of one icon share its cacheKey, so equal keys
    // mean the same picture.
    QCOMPARE(HeaderArrow(0).cacheKey(), m_app->window->sortArrowImages[0].cacheKey());
    List().SelectRow(2);  // three
    C().list->horizontalHeader()->sectionClicked(0);
    QCOMPARE(m_app->state.Settings.SortDirection, 1);
    QCOMPARE(HeaderArrow(0).cacheKey(), m_app->window->sortArrowImages[1].cacheKey());
    QVERIFY(HeaderArrow(1).isNull());
    // A click flips the direction first and then sorts: direction 1 runs from z to a. Note three
    // moves from row 2 to row 1, so the selection has to follow the note and not the row.
    QCOMPARE(m_app->ListedNames(), QStringList({"two", "three", "one", "four", "five"}));
    QCOMPARE(C().listModel->index(List().SelectedRow(), 0).data().toString(), QString("three"));
    QCOMPARE(C().editor->toPlainText(), QString("three\nWork\n3"));
    // The new order counts as a change to be saved. It reaches the tree as well: Work now reads
    // three,one, while the categories keep their alphabetical order.
    QVERIFY(m_app->database().Store.IsDirty);
    QCOMPARE(TreeTexts(), QStringList({"Home: two,four", "Travel: five", "Work: three,one"}));
    C().list->horizontalHeader()->sectionClicked(0);
    QCOMPARE(m_app->ListedNames(), QStringList({"five", "four", "one", "three", "two"}));
    QCOMPARE(HeaderArrow(0).cacheKey(), m_app->window->sortArrowImages[0].cacheKey());
    // Another column flips the direction without sorting.
    C().list->horizontalHeader()->sectionClicked(1);
    QCOMPARE(m_app->state.Settings.SortDirection, 1);
    QCOMPARE(m_app->ListedNames(), QStringList({"five", "four", "one", "three", "two"}));
  }

  void treeAndListFollowTheViewThatHasTheFocus() {
    // The categories stand in alphabetical order, so index 0 is Home, 1 is Travel and 2 is Work;
    // note four is the second under Home.
    const QModelIndex home = C().treeModel->index(0, 0);
    const QModelIndex four = C().treeModel->index(1, 0, home);
    ClickTreeNode(four);
    QCOMPARE(C().listModel->index(List().SelectedRow(), 0).data().toString(), QString("four"));
    QCOMPARE(C().editor->toPlainText(), QString("four\nHome\n4"));
    ClickTreeNode(home);  // a category leaves the list where it was
    QCOMPARE(C().listModel->index(List().SelectedRow(), 0).data().toString(), QString("four"));

    C().list->setFocus();
    List().SelectRow(4);
    // Row 4 is 5 in RowOfNode's count from 1. The category above must be open as well, or the
    // tree's current node would be out of sight.
    QCOMPARE(C().treeModel->RowOfNode(C().tree->currentIndex()), 5);
    QVERIFY(C().tree->isExpanded(C().tree->currentIndex().parent()));
    QCOMPARE(C().editor->toPlainText(), QString("five\nTravel\n5"));

    C().editor->setFocus();  // without the focus the list only describes its selection
    List().SelectRow(0);
    QCOMPARE(m_app->window->StatusText(), QString("one  :  Work  :  2012-01-10 10:29:00"));
    QCOMPARE(C().editor->toPlainText(), QString("five\nTravel\n5"));
  }

  void collapseCommands() {
    m_app->Command(kCmdExpandAll);
    for (int g = 0; g < 3; ++g) QVERIFY(C().tree->isExpanded(C().treeModel->index(g, 0)));
    List().SelectRow(0);
    // The collapse commands start from the tree's current node, so the list's note is carried over
    // to the tree first.
    m_app->window->views->Tree().SelectTreeNode();  // "one", under Work
    m_app->Command(kCmdCollapseOthers);
    QVERIFY(!C().tree->isExpanded(C().treeModel->index(0, 0)));
    QVERIFY(C().tree->isExpanded(C().treeModel->index(2, 0)));
    m_app->Command(kCmdCollapse);
    QVERIFY(!C().tree->isExpanded(C().treeModel->index(2, 0)));
    // Three pixels under the tree's edge lies the bare window, and childAt makes sure that no
    // control covers the spot. A click there opens Travel, and one on the background at (20, 70)
    // closes it again.
    const QPoint below_the_tree(20, C().tree->geometry().bottom() + 3);
    QVERIFY(m_app->window->childAt(below_the_tree) == nullptr);
    QTest::mouseClick(m_app->window.get(), Qt::LeftButton, {}, below_the_tree);
    QVERIFY(C().tree->isExpanded(C().treeModel->index(1, 0)));
    QTest::mouseClick(m_app->window.get(), Qt::LeftButton, {}, QPoint(20, 70));
    QVERIFY(!C().tree->isExpanded(C().treeModel->index(1, 0)));
    // Clicks that controls pass on (the status bar's left part, a gap of the toolbar) are no
    // clicks on the background.
    const QPoint on_the_status_bar(20, C().statusBar->geometry().center().y());
    const QPoint in_a_toolbar_gap(C().toolbar->width() - 2, 20);
    for (const QPoint& at : {on_the_status_bar, in_a_toolbar_gap}) {
      // Here a control must be under the point, or the click would be one on the background. It is
      // sent to the window itself, where a click that a control ignores ends up.
      QVERIFY(m_app->window->childAt(at) != nullptr);
      QTest::mouseClick(m_app->window.get(), Qt::LeftButton, {}, at);
      QVERIFY(!C().tree->isExpanded(C().treeModel->index(1, 0)));
    }
  }

  void typingInTheNameRenamesInPlace() {
    // Each modelReset is one rebuild of the tree. A reset makes the view forget its open branches
    // and current node, so a rename has to get by with none.
    QSignalSpy rebuilt(C().treeModel, &QAbstractItemModel::modelReset);
    TypeInEditor(0, "X");
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("oneX"));
    QCOMPARE(m_app->ListedNames().front(), QString("oneX"));
    QCOMPARE(C().treeModel->NodeOfRow(1).data().toString(), QString("oneX"));
    QCOMPARE(rebuilt.count(), 0);
    QVERIFY(m_app->database().Store.IsDirty);
    // An edit also gives the note a new date, so the one from MakeNote must be gone.
    QVERIFY(m_app->database().Notes.Trimmed(1, NoteField::Date) !=
            std::string_view("2012-01-10 10:29:00"));
    // The comparison stops after 14 characters, before the date, which depends on when the test
    // runs.
    QCOMPARE(m_app->window->StatusText().left(14), QString("oneX  :  Work "));
  }

  void changingTheCategoryRebuildsTheTree() {
    QSignalSpy rebuilt(C().treeModel, &QAbstractItemModel::modelReset);
    // Work -> work: only the letter case changes, which still counts.
    C().editor->setFocus();
    QTextCursor cursor(C().editor->document()->findBlockByLineNumber(1));
    cursor.deleteChar();
    cursor.insertText("w");
    QCOMPARE(rebuilt.count(), 2);  // one edit removes the W, one inserts the w
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Category), std::string_view("work"));
    // Note three still says Work, yet it stays in the group, whose heading follows the spelling of
    // note one.
    QCOMPARE(TreeTexts(), QStringList({"Home: two,four", "Travel: five", "work: one,three"}));
    QVERIFY(C().tree->currentIndex().isValid());
  }

  // Every byte a note can hold and the editor can show comes back from an edit as it was:
  // no-break spaces, NUL, TAB and the other controls included. Only the line ends are the
  // editor's own: a lone CR or LF shows as a line break and is written back as CR LF.
  void anEditGivesBackEveryByteAsItWas() {
    std::string text;
    // Leaving out CR, LF and space gives 253 bytes. Among them are 0x81, 0x8D, 0x8F, 0x90 and
    // 0x9D, to which Windows-1252 assigns no character and which must survive the trip through the
    // editor too.
    for (int b = 0; b < 256; ++b) {
      if (b != '\r' && b != '\n' && b != ' ') text += static_cast<char>(b);
    }
    // The no-break space at the end must not be trimmed away as if it were padding.
    const std::string category = "Work\xA0";
    StartWith(TableOf({MakeNote("one", category, text)}));
    TypeInEditor(0, "X");
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("oneX"));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Category), std::string_view(category));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Text), std::string_view(text));
  }

  // A character that Windows-1252 cannot hold turns the database UTF-8: every note is written
  // anew in it, and the status bar says so the one time it happens.
  void typingWhatWindows1252CannotHoldTurnsTheDatabaseUtf8() {
    // A lone E9, FC or E8 byte is not valid UTF-8, so these notes start out as Windows-1252.
    StartWith(TableOf({MakeNote("one", "Work", "1"), MakeNote("caf\xE9", "Men\xFC", "cr\xE8me")}));
    QCOMPARE(m_app->database().Notes.TextCodePage(), CodePage::Windows1252);
    // In UTF-8 the omega takes two bytes, the two ideographs three each and the emoji four; in a
    // QString the emoji is a surrogate pair.
    TypeInEditor(2, QString::fromUtf8(" \u03A9 \u65E5\u672C \U0001F600"));
    const NotesTable& notes = m_app->database().Notes;
    QCOMPARE(notes.TextCodePage(), CodePage::Utf8);
    QCOMPARE(notes.Trimmed(1, NoteField::Text),
             std::string_view("1 \u03A9 \u65E5\u672C \U0001F600"));
    // Nothing was typed into note 2, yet its bytes change with the code page: the single byte E9
    // is now the pair C3 A9.
    QCOMPARE(notes.Trimmed(2, NoteField::Name), std::string_view("caf\u00E9"));
    QCOMPARE(notes.Trimmed(2, NoteField::Category), std::string_view("Men\u00FC"));
    QCOMPARE(notes.Trimmed(2, NoteField::Text), std::string_view("cr\u00E8me"));
    QCOMPARE(C().editor->toPlainText(),
             QString::fromUtf8("one\nWork\n1 \u03A9 \u65E5\u672C \U0001F600"));
    // The cursor must still stand behind the typed text after the conversion. Both sides count
    // UTF-16 units, so the emoji counts as two on each.
    QCOMPARE(C().editor->textCursor().position(), C().editor->toPlainText().size());
    QCOMPARE(m_app->window->StatusText(),
             QString("notes.txt now holds Unicode text; older versions of Vellumkit show it "
                     "garbled."));
    QCOMPARE(m_app->ListedNames(), QStringList({"one", QString::fromUtf8("caf\u00E9")}));
    QVERIFY(m_app->database().Store.IsDirty);
    // From now on every character is simply stored.
    TypeInEditor(2, QString::fromUtf8("\u0142"));
    QCOMPARE(notes.Trimmed(1, NoteField::Text),
             std::string_view("1 \u03A9 \u65E5\u672C \U0001F600\u0142"));
    QVERIFY(m_app->window->StatusText().contains("now holds Unicode text"));
    // Until another note is shown.
    List().SelectRow(1);
    QCOMPARE(m_app->window->StatusText().left(10), QString::fromUtf8("caf\u00E9  :  M"));
    QCOMPARE(m_app->desktop.beeps(), 0);
  }

  // Where a note would no longer fit as UTF-8 (a name of 50 accented letters takes 100 bytes),
  // nothing is converted, the typed character is taken out again and the note is named.
  void aCharacterIsRefusedWhenANoteWouldNoLongerFitAsUtf8() {
    const std::string long_name(50, '\xE9');
    StartWith(TableOf({MakeNote("one", "Work", "1"), MakeNote(long_name, "Home", "2")}));
    // The x fits Windows-1252 and is kept; the omega alone calls for the conversion, so it alone
    // is taken out and the text ends as "1x".
    TypeInEditor(2, QString::fromUtf8("x\u03A9"));
    const NotesTable& notes = m_app->database().Notes;
    QCOMPARE(notes.TextCodePage(), CodePage::Windows1252);
    QCOMPARE(notes.Trimmed(1, NoteField::Text), std::string_view("1x"));
    QCOMPARE(notes.Trimmed(2, NoteField::Name), std::string_view(long_name));
    QCOMPARE(C().editor->toPlainText(), QString("one\nWork\n1x"));
    QCOMPARE(C().editor->textCursor().position(), C().editor->toPlainText().size());
    const QString status = m_app->window->StatusText();
    QVERIFY2(status.startsWith(QString::fromUtf8("\"\u03A9\" was not taken: One note does not fit "
                                                 "as UTF-8")),
             qPrintable(status));
    // The message names note 2, whose name would overflow, and not note 1, which is being typed
    // in.
    QVERIFY2(status.contains(QString::fromUtf8("\"") + QString(50, QChar(0xE9)) +
                             "\" (number 2: its name would take 100 bytes of 50)"),
             qPrintable(status));
    QCOMPARE(m_app->desktop.beeps(), 1);
    TypeInEditor(2, "y");
    QCOMPARE(notes.Trimmed(1, NoteField::Text), std::string_view("1xy"));
    QCOMPARE(m_app->window->StatusText().left(9), QString("one  :  W"));
  }

  // In UTF-8 a field's width counts bytes: the editor stops taking characters where the
  // next one would pass it, never inside one.
  void aUtf8NoteTakesCharactersUpToItsBytes() {
    StartWith(TableOf({MakeNote("\u0436", "Work", "1")}));  // ж, two bytes
    QCOMPARE(m_app->database().Notes.TextCodePage(), CodePage::Utf8);
    // One letter is there already, so only 24 of these 30 fit: 25 letters of two bytes fill the
    // 50.
    TypeInEditor(0, QString::fromUtf8("\u0436").repeated(30));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name).size(), std::size_t{50});
    QCOMPARE(C().editor->document()->findBlockByNumber(0).text(),
             QString::fromUtf8("\u0436").repeated(25));
    QVERIFY(m_app->window->StatusText().contains("a name of 50 bytes"));
    // A four-byte emoji that would pass the category's 50 bytes is left out whole.
    TypeInEditor(1, QString(44, 'c') + QString::fromUtf8("\U0001F600\U0001F600"));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Category),
             std::string_view("Work" + std::string(44, 'c')));
    QCOMPARE(C().editor->document()->findBlockByNumber(1).text(), "Work" + QString(44, 'c'));
  }

  // The editor shows what the note holds: a line that runs past its field is cut there at
  // once, with a word in the status bar, whether typed or pasted.
  void linesPastTheirFieldsAreCutInTheEditorToo() {
    // Three letters and 60 more make 63; the field keeps 50, so 47 of the new ones remain.
    TypeInEditor(0, QString(60, 'n'));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name),
             std::string_view(std::string("one") + std::string(47, 'n')));
    QCOMPARE(C().editor->document()->findBlockByNumber(0).text().size(), 50);
    QVERIFY(m_app->window->StatusText().contains("the name went past it and was cut there"));
    QTextCursor end(C().editor->document());
    end.movePosition(QTextCursor::End);
    C().editor->setTextCursor(end);
    // A line break is stored as CR LF, so each 11 characters pasted need 12 bytes: 7,200 in all,
    // well past the field's 5,000.
    C().editor->insertPlainText(QString("0123456789\n").repeated(600));  // a paste of 6,600
    QCOMPARE(RawField(m_app->database().Notes.Record(1).Text).size(), std::size_t{5000});
    const std::string shown =
        m_app->window->views->Editor().Text();  // name CR LF category CR LF text
    // Passes two line ends, the one after the name and the one after the category; each + 2 steps
    // over the CR LF itself.
    const std::size_t body = shown.find("\r\n", shown.find("\r\n") + 2) + 2;
    QCOMPARE(shown.substr(body),
             std::string(TrimTrailingSpaces(RawField(m_app->database().Notes.Record(1).Text))));
    QVERIFY(m_app->window->StatusText().contains("the text went past it and was cut there"));
  }

  void tabLeavesTheListForTheEditor() {
    C().list->setFocus();
    // By default a QTableView uses Tab to move between its cells; this list must give up the focus
    // and keep its row instead.
    QTest::keyClick(C().list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), C().editor);
    QCOMPARE(List().SelectedRow(), 0);
  }

  void namesShowAsWrittenInTheStatusBar() {
    StartWith(TableOf({MakeNote("<b>Agenda</b>  x", "Work", "")}));
    // A label left to detect its own format could take the <b> for markup, hide the tags and run
    // the two spaces together.
    QCOMPARE(m_app->window->controls.statusText->textFormat(), Qt::PlainText);
    QCOMPARE(m_app->window->StatusText().left(17), QString("<b>Agenda</b>  x "));
  }

  void aDoubleClickOnACategoryOpensAndClosesIt() {
    const QModelIndex home = C().treeModel->index(0, 0);
    // Home is the first row, so opening it does not move it and the same point serves both double
    // clicks.
    const QPoint at = C().tree->visualRect(home).center();
    // A double click as the mouse gives one: a click, then a press seen as a double click.
    const auto double_click = [this, at] {
      QTest::mouseClick(C().tree->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(C().tree->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(C().tree->viewport(), Qt::LeftButton, {}, at);
    };
    double_click();
    QVERIFY(C().tree->isExpanded(home));
    double_click();
    QVERIFY(!C().tree->isExpanded(home));
  }

  void editorTextSplitsIntoNameCategoryAndBody() {
    C().editor->setFocus();
    // With a single line there is neither a category nor a body, and both fields must become empty
    // instead of keeping "Work" and "1".
    C().editor->setPlainText("only a name");  // as a paste over everything would
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("only a name"));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Category), std::string_view(""));
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Text), std::string_view(""));
    // Everything from the third line on is body, and the break inside it is stored as CR LF.
    C().editor->setPlainText("n\nc\nline 1\nline 2");
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Text),
             std::string_view("line 1\r\nline 2"));
  }

  void addingANoteUsesTheCurrentCategory() {
    List().SelectRow(4);  // five, Travel
    // The new note takes Travel from the selected note, becomes number 6 at the end of the table
    // and so appears in row 5.
    QTest::keyClick(C().list, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_app->database().Notes.UpperBound(), 6u);
    QCOMPARE(m_app->database().Notes.Trimmed(6, NoteField::Category), std::string_view("Travel"));
    QCOMPARE(List().SelectedRow(), 5);
    QCOMPARE(C().editor->toPlainText(), QString("<new name>\nTravel\n-"));
    QCOMPARE(C().treeModel->RowOfNode(C().tree->currentIndex()), 6);
    QVERIFY(m_app->database().Store.IsDirty);
  }

  void deletingTicksAndTheSelection() {
    List().SelectRow(2);
    // Ticks and selection are joined: rows 0 and 4 are ticked and row 2 is selected, so one, three
    // and five go while two and four stay.
    C().listModel->setData(C().listModel->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    C().listModel->setData(C().listModel->index(4, 0), Qt::Checked, Qt::CheckStateRole);
    C().list->setFocus();
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QTest::keyClick(C().list, Qt::Key_D, Qt::ControlModifier);
    const auto& asked = m_app->desktop.asked().back();
    QCOMPARE(asked.text, QString("Delete  3 checked/selected Notes?"));
    QCOMPARE(asked.caption, QString("Delete"));
    QCOMPARE(asked.style, 0x21u);
    QCOMPARE(m_app->ListedNames(), QStringList({"two", "four"}));
    QCOMPARE(List().SelectedRow(), 1);  // the former note 4
    QCOMPARE(C().editor->toPlainText(), QString("four\nHome\n4"));
  }

  void deleteAsksOnlyWhenToldAndCanBeCancelled() {
    C().list->setFocus();
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    m_app->Command(kCmdDelete);
    QCOMPARE(m_app->window->StatusText(), QString("Delete cancelled ..."));
    QCOMPARE(m_app->desktop.beeps(), 1);
    QCOMPARE(m_app->database().Notes.UpperBound(), 5u);
    m_app->Command(kCmdConfirmDelete);
    m_app->Command(kCmdDelete);
    QCOMPARE(m_app->database().Notes.UpperBound(), 4u);
    C().editor->setFocus();  // outside the list the command deletes no note
    m_app->Command(kCmdDelete);
    QCOMPARE(m_app->database().Notes.UpperBound(), 4u);
  }

  void statusDescribesTheNote() {
    StartWith(TableOf({MakeNote("", "", "", "2013-02-03 09:05:07"), MakeNote("n", "c", "")}));
    QCOMPARE(m_app->window->StatusText(),
             QString("<no name>  :  <no category>  :  2013-02-03 09:05:07"));
    // Written straight into the table, so it has to come before the row is selected, which is when
    // the status text is made. Without a date the third part and its separator are left out.
    m_app->database().Notes.Assign(2, NoteField::Date,
                                   "");  // as a note read from a plain file can have
    List().SelectRow(1);
    QCOMPARE(m_app->window->StatusText(), QString("n  :  c"));
  }

  void emptyDatabaseLeavesNothingToEdit() {
    StartWith(NotesTable::Empty());
    QCOMPARE(m_app->window->StatusText(), QString("Database is empty!"));
    QVERIFY(C().editor->isReadOnly());
    QTest::keyClicks(C().editor, "typed");
    // Number 0 stands for no note, yet the table has a record under it; the typed keys must not
    // have reached that record.
    QCOMPARE(m_app->database().Notes.Trimmed(0, NoteField::Name), std::string_view("-"));
    QVERIFY(!m_app->database().Store.IsDirty);
    C().list->setFocus();
    m_app->Command(kCmdDelete);
    QCOMPARE(m_app->window->StatusText(), QString("No Notes checked/selected ..."));
    // There is no selected note to take a category from, so the new note gets "-" there.
    m_app->Command(kCmdAddNote);
    QVERIFY(!C().editor->isReadOnly());
    QCOMPARE(C().editor->toPlainText(), QString("<new name>\n-\n-"));
  }

  void screenshotOfAPopulatedWindow() {
    VELLUMKIT_SKIP_WITHOUT_SCREENSHOT_FOLDER();
    m_app->Command(kCmdExpandAll);
    Screenshot(m_app->window.get(), "populated-window");
  }
};

}  // namespace vellumkit

// QTEST_MAIN supplies main() with an application object. The .moc include after it brings in the
// meta-object code that a Q_OBJECT class declared in a .cpp file needs to link and to have its
// test slots found.
QTEST_MAIN(vellumkit::NavigationTest)
#include "navigation_test.moc"
