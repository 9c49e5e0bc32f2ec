/*
 * Drives the search through the whole program window: the search box with its history, the Find
 * dialog, the menu commands and the settings file. Before each test a fixture opens an encrypted
 * database of four notes, with three terms in the history; the tests then send keys, clicks and
 * commands and read the outcome from the list, the status line, the editor and the settings. The
 * search box and the dialog feed the same settings and view marks, but the dialog leaves the
 * history alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "base/commands.h"
#include "base/control_id.h"
#include "search/find_dialog.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_list.h"
#include "views/note_list_model.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;
using testing::WriteFileBytes;

class SearchUiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainControls& C() { return m_app->window->controls; }

  QStringList History() {
    QStringList entries;
    for (int i = 0; i < C().searchBox->count(); ++i) entries << C().searchBox->itemText(i);
    return entries;
  }
  void EnterInSearchBox(const QString& text) {
    C().searchBox->setFocus();
    C().searchBox->setEditText(text);
    QTest::keyClick(C().searchBox->lineEdit(), Qt::Key_Return);
  }
  // Only a visible window counts, so a closed dialog that is not yet destroyed is not found. Gives
  // null if none is open.
  QDialog* FindDialogWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == "Find" && top->isVisible()) return static_cast<QDialog*>(top);
    }
    return nullptr;
  }
  // Looks a control up by its number. The dialog must be open before the call; an unknown number
  // or a control of another type gives null.
  template <typename T>
  T* FindControl(int id) {
    for (QWidget* child : FindDialogWindow()->findChildren<QWidget*>()) {
      if (ControlIdOf(child) == id) return qobject_cast<T*>(child);
    }
    return nullptr;
  }

 private slots:
  // Runs before each test. The database, the settings that name it and the password answer must
  // all be in place before Start, which opens the file.
  void init() {
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string path = m_app->folder.File("notes.txt");
    QVERIFY(WriteDatabase(
        path,
        TableOf({MakeNote("Garden party", "Home", "roses"),
                 MakeNote("Shopping", "Home", "red and blue paint"),
                 MakeNote("GARDEN tools", "Work", "spade"), MakeNote("Budget", "Work", "a cat.")}),
        DatabaseForm::Encrypted, "k"));
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + path + "\nTermMRU1=blue\nTermMRU2=Red\nTermMRU3=green\n");
    m_app->desktop.AnswerNextPassword("k");
    m_app->Start();
  }
  // Runs after each test, whether or not a dialog was opened. The dialog is ended while the main
  // window still exists, and a queued answer that no prompt used fails the test.
  void cleanup() {
    m_app->window->search->EndFindDialog();
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  // "red" takes the place of "Red" in the history, since entries that differ only in case count as
  // one. The star in "(*1)" shows that notes are hidden, and the database is marked as changed
  // because view marks are saved with the notes.
  void enterInTheBoxRecordsTheTermAndSearches() {
    EnterInSearchBox("red");
    QCOMPARE(History(), QStringList({"red", "blue", "green"}));
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string("red"));
    QCOMPARE(m_app->ListedNames(), QStringList({"Shopping"}));
    QCOMPARE(m_app->window->StatusText(), QString("Matching Notes:  1"));
    QCOMPARE(C().listModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Name   (*1)  "));
    QCOMPARE(C().editor->toPlainText(), QString("Shopping\nHome\nred and blue paint"));
    QVERIFY(m_app->database().Store.IsDirty);
  }

  // A completing box would turn "bl" into "blue"; here the two typed letters must stay as they
  // are.
  void whatIsTypedIsWhatIsSearched() {
    C().searchBox->setFocus();
    C().searchBox->setEditText("");
    QTest::keyClicks(C().searchBox->lineEdit(), "bl");  // "blue" is in the history
    QCOMPARE(C().searchBox->currentText(), QString("bl"));
    QTest::keyClick(C().searchBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string("bl"));
    QCOMPARE(History().front(), QString("bl"));
  }

  void cutCopyAndDeleteWithNothingSelectedChangeNoField() {
    m_app->Command(kCmdFind);
    for (QLineEdit* field : {C().searchBox->lineEdit(), FindControl<QLineEdit>(512)}) {
      field->setText("garden");
      field->setFocus();
      QApplication::setActiveWindow(field->window());
      // The cursor stands between characters with nothing selected: a delete that took the next
      // character would show here.
      field->setCursorPosition(2);
      for (int command : {kCmdCut, kCmdCopy, kCmdClear}) {
        m_app->Command(command);
        QCOMPARE(field->text(), QString("garden"));
      }
      QCOMPARE(m_app->desktop.clipboard, QString());
      field->setSelection(0, 3);
      m_app->Command(kCmdCut);
      QCOMPARE(field->text(), QString("den"));
      QCOMPARE(m_app->desktop.clipboard, QString("gar"));
      // Emptied for the second field, whose round again expects nothing on the clipboard.
      m_app->desktop.clipboard.clear();
    }
  }

  // A search from the dialog passes its options on at once; a box ticked later must reach the menu
  // when the dialog ends.
  void theSettingsMenuShowsTheOptionsTheFindDialogChose() {
    const auto checked = [this](int command) {
      return MenuItem(m_app->window->menus.mnuSettings, command)->isChecked();
    };
    m_app->Command(kCmdFind);
    FindControl<QCheckBox>(510)->setChecked(true);  // "Case Sensitive"
    FindControl<QPushButton>(511)->click();         // a search from the dialog
    QVERIFY(checked(kCmdCaseSensitive));
    FindControl<QCheckBox>(517)->setChecked(true);  // "Whole Word", then the dialog closes
    m_app->window->search->EndFindDialog();
    QVERIFY(checked(kCmdWholeWords));
  }

  void aTermWithACharacterNoNoteCanHoldFindsNothing() {
    // Not even a note holding "?", which the term would read in Windows-1252.
    m_app->database().Notes.Assign(1, NoteField::Text, "what?");
    EnterInSearchBox(QString::fromUtf8("\u03A9"));
    QCOMPARE(m_app->ListedNames(), QStringList());
    QCOMPARE(m_app->window->StatusText(),
             QString::fromUtf8("Matching Notes:  0  (no note can hold \"\u03A9\")"));
  }

  // The dialog is still open when the window closes, so closing must take over its options before
  // the settings file is written. The notes count as unchanged, which shows that the settings are
  // saved regardless.
  void optionsChosenInTheFindDialogReachTheSettingsWhenTheProgramEnds() {
    m_app->Command(kCmdFind);
    FindControl<QCheckBox>(517)->setChecked(true);  // "Whole Word"
    m_app->database().Store.IsDirty = false;
    QVERIFY(m_app->window->close());
    QCOMPARE(m_app->state.Settings.WholeWords, 1);
    QVERIFY(testing::ReadFileBytes(SettingsFilePath(m_app->state)).find("WholeWords= 1") !=
            std::string::npos);
  }

  // The newest term goes first and a sixth drops off the end: after three entries "green" is gone,
  // and "four" then pushes out "Red".
  void historyKeepsFiveDistinctTerms() {
    for (const char* term : {"one", "two", "three"}) EnterInSearchBox(term);
    QCOMPARE(History(), QStringList({"three", "two", "one", "blue", "Red"}));
    EnterInSearchBox("four");
    QCOMPARE(History(), QStringList({"four", "three", "two", "one", "blue"}));
    C().searchBox->setEditText("");
    QTest::keyClick(C().searchBox->lineEdit(), Qt::Key_Return);  // empty: the latest term
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string("four"));
  }

  void pickingAnEntrySearchesWithoutReordering() {
    // Setting the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the test emits it itself. Indexes count from 0, so 2 is "green".
    C().searchBox->activated(2);  // as a pick from the drop-down list does
    C().searchBox->setCurrentIndex(2);
    m_app->Command(kCmdSearchBoxPicked);
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string("green"));
    QCOMPARE(History(), QStringList({"blue", "Red", "green"}));
  }

  void garden() {
    EnterInSearchBox("Garden");
    QCOMPARE(m_app->ListedNames(), QStringList({"Garden party", "GARDEN tools"}));
  }

  // With all four notes in view, Ctrl+L and "..all" have nothing to change. The typed command is
  // matched by case, so "..ALL" is searched for and hides every note. The changed flag is then
  // cleared, so that View All alone can set it.
  void viewAllMarksChangesOnlyWhenNotesWereHidden() {
    QTest::keyClick(m_app->window.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!m_app->database().Store.IsDirty);
    EnterInSearchBox("..all");
    QVERIFY(!m_app->database().Store.IsDirty);
    EnterInSearchBox("..ALL");  // an ordinary search for those characters
    QCOMPARE(m_app->ListedNames(), QStringList());
    QCOMPARE(m_app->window->StatusText(), QString("Matching Notes:  0"));
    QVERIFY(C().editor->toPlainText().isEmpty());
    m_app->database().Store.IsDirty = false;
    m_app->Command(kCmdViewAll);
    QVERIFY(m_app->database().Store.IsDirty);
    QCOMPARE(m_app->ListedNames().size(), 4);
    QCOMPARE(C().listModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Name   (4)  "));
  }

  // The mode that a connective chooses is kept in the settings, not just used for one search:
  // "and" gives 2, "or" gives 1.
  void connectivesSwitchTheModeAndItsMarks() {
    EnterInSearchBox("red and blue");
    QCOMPARE(m_app->state.Settings.SearchMode, 2);
    QVERIFY(MenuItem(m_app->window->menus.mnuSettings, kCmdSearchAllTerms)->isChecked());
    QCOMPARE(m_app->ListedNames(), QStringList({"Shopping"}));
    EnterInSearchBox("roses or spade");
    QCOMPARE(m_app->state.Settings.SearchMode, 1);
    QCOMPARE(m_app->ListedNames(), QStringList({"Garden party", "GARDEN tools"}));
  }

  void findDialogHasItsControlsAndOpensOnce() {
    QTest::keyClick(m_app->window.get(), Qt::Key_F3);
    QDialog* dialog = FindDialogWindow();
    QVERIFY(dialog);
    QVERIFY(m_app->window->search->FindDialogOpen());
    QCOMPARE(dialog->size(), QSize(330, 85));
    QCOMPARE(dialog->pos(), m_app->window->mapToGlobal(QPoint(0, 0)) + QPoint(100, -100));
    QCOMPARE(FindControl<QLabel>(513)->geometry(), QRect(5, 10, 60, 20));
    QCOMPARE(FindControl<QLineEdit>(512)->geometry(), QRect(65, 10, 180, 20));
    QCOMPARE(FindControl<QLineEdit>(512)->text(), QString("Tamsel"));
    QCOMPARE(FindControl<QPushButton>(511)->geometry(), QRect(260, 10, 56, 25));
    QCOMPARE(FindControl<QCheckBox>(510)->geometry(), QRect(10, 35, 125, 25));
    QCOMPARE(FindControl<QCheckBox>(517)->geometry(), QRect(10, 55, 125, 25));
    QCOMPARE(FindControl<QRadioButton>(515)->geometry(), QRect(140, 45, 50, 25));
    QCOMPARE(FindControl<QRadioButton>(516)->geometry(), QRect(190, 45, 40, 25));
    QCOMPARE(FindControl<QRadioButton>(514)->geometry(), QRect(240, 45, 60, 25));
    // The radio buttons choose the mode: 515 sets 2 and 516 sets 1, as the tests below show, while
    // 514 stands checked at first.
    QVERIFY(FindControl<QRadioButton>(514)->isChecked());
    m_app->Command(kCmdFind);  // open already: nothing
    // Counted over all top-level windows, since FindDialogWindow stops at the first and would not
    // show a second.
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      open += top->windowTitle() == "Find" && top->isVisible();
    QCOMPARE(open, 1);
    QTest::keyClick(FindControl<QLineEdit>(512), Qt::Key_Escape);
    QVERIFY(!m_app->window->search->FindDialogOpen());
  }

  // The dialog trims its term, so "  cat  " is searched as "cat"; as a whole word it is found in
  // "a cat.", where the full stop ends it.
  void findDialogSearchesWithItsOwnOptions() {
    m_app->Command(kCmdFind);
    FindControl<QLineEdit>(512)->setText("  cat  ");
    FindControl<QCheckBox>(517)->setChecked(true);
    FindControl<QRadioButton>(515)->setChecked(true);
    QTest::mouseClick(FindControl<QPushButton>(511), Qt::LeftButton);
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string("cat"));
    QCOMPARE(m_app->state.Settings.WholeWords, 1);
    QCOMPARE(m_app->state.Settings.SearchMode, 2);
    QCOMPARE(m_app->ListedNames(), QStringList({"Budget"}));
    QCOMPARE(History(), QStringList({"blue", "Red", "green"}));  // the history stays
    QVERIFY(m_app->window->search->FindDialogOpen());
    // A double click on "Find This:" shows every note and leaves the dialog open.
    QTest::mouseDClick(FindControl<QLabel>(513), Qt::LeftButton);
    QCOMPARE(m_app->ListedNames().size(), 4);
    QVERIFY(m_app->window->search->FindDialogOpen());
  }

  // No search is run here: closing alone stores the options and returns the focus to the list.
  void optionsChosenInTheDialogOutliveIt() {
    m_app->Command(kCmdFind);
    FindControl<QCheckBox>(517)->setChecked(true);
    FindControl<QCheckBox>(510)->setChecked(true);
    FindControl<QRadioButton>(516)->setChecked(true);
    FindDialogWindow()->close();  // the close box
    QVERIFY(!m_app->window->search->FindDialogOpen());
    QCOMPARE(m_app->state.Settings.WholeWords, 1);
    QCOMPARE(m_app->state.Settings.CaseSensitive, 1);
    QCOMPARE(m_app->state.Settings.SearchMode, 1);
    QCOMPARE(QApplication::focusWidget(), C().list);
    m_app->Command(kCmdFind);  // a new dialog shows the options now in force
    QVERIFY(FindControl<QCheckBox>(517)->isChecked());
    QVERIFY(FindControl<QRadioButton>(516)->isChecked());
  }

  // Positions 1 to 6 of "x cat y" cover " cat " with both blanks. They are kept, so "a cat." would
  // not match. The search must also see the edit just made, whose first line becomes the note's
  // name.
  void searchForSelectionKeepsItsBlanks() {
    C().editor->setFocus();
    C().editor->setPlainText("x cat y");  // an edit of the current note, as typing would be
    QTextCursor cursor = C().editor->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    C().editor->setTextCursor(cursor);
    MenuItem(m_app->window->menus.mnuEditor, kCmdSearchForSelection)->trigger();
    QCOMPARE(m_app->state.Settings.SearchTerm, std::string(" cat "));
    QCOMPARE(C().searchBox->currentText(), QString(" cat "));
    QCOMPARE(History(), QStringList({"blue", "Red", "green"}));
    QCOMPARE(m_app->ListedNames(), QStringList({"x cat y"}));
  }
};

}  // namespace vellumkit

// Supplies main with a QApplication and runs the private slots as tests; the generated moc file is
// included after it because the class is declared in a source file, not a header.
QTEST_MAIN(vellumkit::SearchUiTest)
#include "search_ui_test.moc"
