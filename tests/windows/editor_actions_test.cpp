#include "windows/editor_actions.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "shell/menus.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/temp_folder.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/view_window.h"
#include "windows/view_windows.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;
using testing::WriteFileBytes;

class EditorActionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  QPlainTextEdit* Editor() { return Window().controls.editor; }
  const std::vector<QUrl>& Opened() { return m_app->desktop.opened(); }

  // Shows `text` as the current note's body and selects its characters from `from` to `to`
  // (counted in the editor, where a line break is one character).
  void ShowAndSelect(const QString& text, int from, int to) {
    m_app->database().ReplaceNotes(TableOf({MakeNote("Links", "Web", text.toStdString())}));
    Window().views->Refresh();
    Editor()->setFocus();
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
  }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    m_app->database().ReplaceNotes(TableOf({MakeNote("Trip", "Travel", "Pack\r\nbags")}));
    Window().views->Refresh();
  }
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void copyTakesTheSelectionOrTheWholeText() {
    m_app->Command(kCmdCopySelection);
    QCOMPARE(m_app->desktop.clipboard, QString("Trip\nTravel\nPack\nbags"));
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    MenuItem(Window().menus.mnuList, kCmdCopyFromViews)->trigger();
    QCOMPARE(m_app->desktop.clipboard, QString("ip\nTra"));

    // An empty editor leaves an empty text on the clipboard.
    m_app->database().ReplaceNotes(NotesTable::Empty());
    Window().views->Refresh();
    QCOMPARE(Editor()->toPlainText(), QString());
    m_app->Command(kCmdCopySelection);
    QCOMPARE(m_app->desktop.clipboard, QString());
  }

  void printTakesTheSelectionOrTheWholeText() {
    m_app->Command(kCmdPrintSelection);
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    QTest::keyClick(Editor(), Qt::Key_P, Qt::ControlModifier);
    MenuItem(Window().menus.mnuTree, kCmdPrint)->trigger();
    const std::vector<std::string> printed = {"Trip\r\nTravel\r\nPack\r\nbags", "Travel\r\nPack",
                                              "Travel\r\nPack"};
    QCOMPARE(m_app->printer.printed(), printed);
  }

  void printWithoutADefaultPrinterReportsError68() {
    using testing::ScriptedDesktop;
    for (PrintOutcome outcome : {PrintOutcome::kNoDefaultPrinter, PrintOutcome::kJobNotStarted}) {
      m_app->printer.outcome = outcome;
      m_app->desktop.AnswerNextMessage(mb::kIdOk);  // go on
      m_app->Command(kCmdPrintSelection);
      const ScriptedDesktop::Asked& asked = m_app->desktop.asked().back();
      QCOMPARE(asked.caption, QString("Error"));
      QCOMPARE(asked.style, unsigned(mb::kOkCancel | mb::kIconExclamation));
      QVERIFY2(asked.text.startsWith("Untrapped Error #68 (Device unavailable"),
               qPrintable(asked.text));
      QVERIFY(asked.text.contains("has occurred following execution of PrintSelection\r\n"));
    }
    QVERIFY(m_app->printer.printed().empty());
  }

  void openSelectionAsUrlHandsOnlyAddressesAndFilesToTheOpener_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("opened");  // empty: nothing
    QTest::newRow("web address") << "see http://example.org/a b, then" << 4 << 26
                                 << "http://example.org/a%20b";
    QTest::newRow("mail address") << "mailto:ann@example.org" << 0 << 22
                                  << "mailto:ann@example.org";
    QTest::newRow("nothing selected") << "http://example.org" << 3 << 3 << "";
    QTest::newRow("a relative name") << "notes.txt" << 0 << 9 << "";
    QTest::newRow("a command line") << "/bin/sh -c 'touch /tmp/x'" << 0 << 25 << "";
    QTest::newRow("an address with a line break in its host")
        << "http://exam\r\nple.org" << 0 << 19 << "";
    QTest::newRow("another scheme") << "javascript:alert(1)" << 0 << 19 << "";
  }
  void openSelectionAsUrlHandsOnlyAddressesAndFilesToTheOpener() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, opened);
    ShowAndSelect(text, from + 10, to + 10);  // after "Links", "Web" and their line breaks
    MenuItem(Window().menus.mnuEditor, kCmdOpenAsUrl)->trigger();
    if (opened.isEmpty()) {
      QVERIFY(Opened().empty());
    } else {
      QCOMPARE(Opened().size(), 1u);
      QCOMPARE(QString::fromLatin1(Opened()[0].toEncoded()), opened);
    }
  }

  void openSelectionAsUrlOpensAnExistingFileByItsFullPath() {
    const std::string file = m_app->folder.File("plan.txt");
    WriteFileBytes(file, "x");
    const QString path = QString::fromStdString(file);
    ShowAndSelect(path, 10, 10 + int(path.size()));
    m_app->Command(kCmdOpenAsUrl);
    QCOMPARE(Opened().size(), 1u);
    QCOMPARE(Opened()[0], QUrl::fromLocalFile(path));
  }

  void sendSelectionAsEmailAddsMailtoToExactlyTheSelection() {
    ShowAndSelect("to: ann lee@example.org\r\nnext", 10 + 3, 10 + 28);
    m_app->Command(kCmdSendAsEmail);
    QCOMPARE(Opened().size(), 1u);
    QCOMPARE(Opened()[0].scheme(), QString("mailto"));
    QCOMPARE(Opened()[0].path(), QString(" ann lee@example.org\r\nnext"));

    // From a view window's text box, whose menu has the item too.
    m_app->Command(kCmdViewNote);
    ViewWindow* window = Window().viewWindows->Windows().back();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QPlainTextEdit* box = window->TextBox();
    QApplication::setActiveWindow(window);
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(14);
    cursor.setPosition(33, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    MenuItem(Window().menus.mnuViewWindow, kCmdSendAsEmail)->trigger();
    QCOMPARE(Opened().size(), 2u);
    QCOMPARE(Opened()[1].toString(), QString("mailto:ann lee@example.org"));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::EditorActionsTest)
#include "editor_actions_test.moc"
