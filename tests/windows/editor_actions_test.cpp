/*
 * Drives the main window's copy, print, open-as-address and send-as-mail commands and looks at
 * what leaves the program. A test typically puts one note in the database, refreshes the views,
 * selects part of the editor's text and runs a command by its number, menu item or key. The
 * fixture's desktop and printer record the clipboard, opened addresses, beeps, messages and pages,
 * and give the answers a test has queued beforehand. The editor shows name, category and text on
 * separate lines, so the positions given to a cursor count from the start of the name.
 */
#include "windows/editor_actions.h"

#include <sys/stat.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QUrlQuery>
#include <QtTest>
#include <filesystem>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "shell/menus.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/temp_folder.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/qt_printer.h"
#include "windows/view_window.h"
#include "windows/view_windows.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;
using testing::WriteFileBytes;

// Qt Test calls init and cleanup around each test function and around each row of its data, so
// every case starts with a new application and empty records.
class EditorActionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  QPlainTextEdit* Editor() { return Window().controls.editor; }
  // The addresses handed to the desktop so far, oldest first; a second command in the same test
  // adds to them.
  const std::vector<QUrl>& Opened() { return m_app->desktop.opened(); }

  // Shows `text` as the current note's body and selects its characters from `from` to `to`
  // (counted in the editor, where a line break is one character).
  void ShowAndSelect(const QString& text, int from, int to) {
    m_app->database().ReplaceNotes(TableOf({MakeNote("Links", "Web", text.toStdString())}));
    Window().views->Refresh();
    Editor()->setFocus();
    // textCursor() gives a copy: moving it changes nothing in the editor until setTextCursor puts
    // it back. The first setPosition places the anchor, the second one stretches the selection
    // from there.
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
  }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    // The editor then reads "Trip\nTravel\nPack\nbags"; the positions in the copy and print tests
    // count in this text.
    m_app->database().ReplaceNotes(TableOf({MakeNote("Trip", "Travel", "Pack\r\nbags")}));
    Window().views->Refresh();
  }
  void cleanup() {
    // An answer left over means that a dialog the test expected never came up.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void copyTakesTheSelectionOrTheWholeText() {
    m_app->Command(kCmdCopySelection);
    // Nothing is selected, so the whole text is copied, with a plain line feed where the note
    // holds CR LF.
    QCOMPARE(m_app->desktop.clipboard, QString("Trip\nTravel\nPack\nbags"));
    QTextCursor cursor = Editor()->textCursor();
    // From the "i" of "Trip" to just after the "a" of "Travel"; the line break at position 4
    // counts as one.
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
    // Position 5 is the "T" of "Travel" and 16 the end of "Pack". The selection stays in place, so
    // the key and the menu item each print it once.
    cursor.setPosition(5);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    QTest::keyClick(Editor(), Qt::Key_P, Qt::ControlModifier);
    MenuItem(Window().menus.mnuTree, kCmdPrint)->trigger();
    // The printer gets its line breaks as CR LF, unlike the clipboard above.
    const std::vector<std::string> printed = {"Trip\r\nTravel\r\nPack\r\nbags", "Travel\r\nPack",
                                              "Travel\r\nPack"};
    QCOMPARE(m_app->printer.printed(), printed);
  }

  // A printer that will not start the job still raises the report of error 68.
  void aPrinterThatRefusesTheJobReportsError68() {
    m_app->printer.outcome = PrintOutcome::kJobNotStarted;
    // Answers are queued before the command, because the message box comes up while the command
    // runs.
    m_app->desktop.AnswerNextMessage(mb::kIdOk);  // go on
    m_app->Command(kCmdPrintSelection);
    const testing::ScriptedDesktop::Asked& asked = m_app->desktop.asked().back();
    QCOMPARE(asked.caption, QString("Error"));
    QCOMPARE(asked.style, unsigned(mb::kOkCancel | mb::kIconExclamation));
    QVERIFY2(asked.text.startsWith("Untrapped Error #68 (Device unavailable"),
             qPrintable(asked.text));
    QVERIFY(asked.text.contains("has occurred following execution of PrintSelection\r\n"));
    // A refused job is not turned into a PDF file; that way is kept for a missing printer.
    QVERIFY(m_app->printer.printed().empty());
    QVERIFY(m_app->printer.savedAsPdf().empty());
  }

  // With no printer set up the page is offered as a PDF file: the save dialog, then the same
  // page the printer would have had; Cancel prints nothing, a file that cannot be written is
  // reported.
  void withoutAPrinterThePageIsSavedAsAPdfFile() {
    m_app->printer.outcome = PrintOutcome::kNoDefaultPrinter;
    m_app->desktop.AnswerNextFile("/home/me/trip.pdf");
    m_app->Command(kCmdPrintSelection);
    const testing::ScriptedDesktop::Asked& dialog = m_app->desktop.asked().back();
    QCOMPARE(dialog.kind, testing::ScriptedDesktop::Asked::kSaveFile);
    QCOMPARE(dialog.caption, QString("Save Page As PDF"));
    QCOMPARE(dialog.text, QString("PDF (*.pdf) pdf"));
    using Saved = std::vector<std::pair<std::string, QString>>;
    QCOMPARE(m_app->printer.savedAsPdf(),
             Saved({{"Trip\r\nTravel\r\nPack\r\nbags", "/home/me/trip.pdf"}}));
    QCOMPARE(Window().StatusText(), QString("Page saved as /home/me/trip.pdf"));

    // An empty file name stands for Cancel; the one page counted below is from the first save.
    m_app->desktop.AnswerNextFile("");
    m_app->Command(kCmdPrintSelection);
    QCOMPARE(m_app->printer.savedAsPdf().size(), std::size_t{1});
    QCOMPARE(Window().StatusText(), QString("Nothing printed: no printer is set up."));

    // There is still no printer; now writing the PDF file fails as well, which brings up a message
    // and so takes a second answer.
    m_app->printer.pdf_outcome = PrintOutcome::kJobNotStarted;
    m_app->desktop.AnswerNextFile("/nowhere/trip.pdf");
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdPrintSelection);
    QVERIFY2(
        m_app->desktop.asked().back().text.contains("Cannot write the page to /nowhere/trip.pdf"),
        qPrintable(m_app->desktop.asked().back().text));
  }

  // Through Qt: the PDF file holds the editor's text as the page shows it.
  void thePdfFileHoldsTheEditorsText() {
    // With a default printer the page would really be printed and the save dialog would not come.
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext (poppler-utils) reads the page back");
    const testing::TempFolder folder;
    const QString pdf = QString::fromStdString(folder.File("trip.pdf"));
    // The action is called directly, because the fixture's command would use its recording printer
    // instead of this real one.
    QtPrinter printer;
    m_app->desktop.AnswerNextFile(pdf);
    PrintSelection(m_app->state, Window().views->Editor(), printer);
    QProcess pdftotext;
    pdftotext.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    QVERIFY(pdftotext.waitForFinished());
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // simplified() turns each run of white space into one blank, so the layout's spaces, line
    // breaks and page end do not matter.
    QCOMPARE(page.simplified(), QString("Trip Travel Pack bags"));
  }

  void openSelectionAsUrlHandsOnlyAddressesAndFilesToTheOpener_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("opened");  // empty: nothing
    QTest::addColumn<QString>("told");    // in the status bar, with a beep when nothing opened
    const QString not_an_address =
        "Not opened: the selection is no web or mail address and no full path";
    QTest::newRow("web address") << "see http://example.org/a b, then" << 4 << 26
                                 << "http://example.org/a%20b"
                                 << "";
    QTest::newRow("a name that begins with www.")
        << "see www.example.org/news today" << 4 << 24 << "http://www.example.org/news"
        << "";
    QTest::newRow("mail address") << "mailto:ann@example.org" << 0 << 22 << "mailto:ann@example.org"
                                  << "";
    QTest::newRow("mail address that names a file to attach")
        << "mailto:bob@example.org?attach=/etc/shadow&body=hi" << 0 << 49
        << "mailto:bob@example.org?body=hi"
        << "The fields that name files to attach were left out of the mail";
    // Equal positions select nothing: no address opens, and neither the status bar nor a beep
    // tells of it.
    QTest::newRow("nothing selected") << "http://example.org" << 3 << 3 << ""
                                      << "";
    QTest::newRow("a relative name") << "notes.txt" << 0 << 9 << "" << not_an_address;
    QTest::newRow("a command line") << "sh -c 'touch /tmp/x'" << 0 << 20 << "" << not_an_address;
    QTest::newRow("www. alone") << "www." << 0 << 4 << "" << not_an_address;
    // The break counts as one character, giving 7 + 4 + 1 + 7 = 19. The selection begins like a
    // web address, so its refusal has another message than the rows around it.
    QTest::newRow("an address with a line break in its host")
        << "http://exam\r\nple.org" << 0 << 19 << ""
        << "Not opened: the address is not valid";
    QTest::newRow("another scheme") << "javascript:alert(1)" << 0 << 19 << "" << not_an_address;
    QTest::newRow("a file address") << "file:///usr/bin/env" << 0 << 19 << "" << not_an_address;
    QTest::newRow("a program by its path") << "/usr/bin/env" << 0 << 12 << ""
                                           << "Not opened: that file is a program";
  }
  void openSelectionAsUrlHandsOnlyAddressesAndFilesToTheOpener() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, opened);
    QFETCH(QString, told);
    ShowAndSelect(text, from + 10, to + 10);  // after "Links", "Web" and their line breaks
    // A known text shows whether the command left the status bar alone.
    Window().ShowStatus("before");
    MenuItem(Window().menus.mnuEditor, kCmdOpenAsUrl)->trigger();
    if (opened.isEmpty()) {
      QVERIFY(Opened().empty());
    } else {
      QCOMPARE(Opened().size(), 1u);
      QCOMPARE(QString::fromLatin1(Opened()[0].toEncoded()), opened);
    }
    QCOMPARE(Window().StatusText(), told.isEmpty() ? QString("before") : told);
    // The beep goes with a refusal only: a mail opened without its file fields leaves a message
    // but no beep.
    QCOMPARE(m_app->desktop.beeps(), opened.isEmpty() && !told.isEmpty() ? 1 : 0);
  }

  void openSelectionAsUrlOpensOnlyFilesThatRunNothing_data() {
    QTest::addColumn<QString>("name");   // in the test's folder
    QTest::addColumn<QString>("opens");  // the file opened; empty: refused
    QTest::addColumn<QString>("told");
    QTest::newRow("a plain file") << "plan.txt"
                                  << "plan.txt"
                                  << "";
    QTest::newRow("a folder") << "folder"
                              << "folder"
                              << "";
    QTest::newRow("a link to a plain file, opened as that file") << "link to plan"
                                                                 << "plan.txt"
                                                                 << "";
    QTest::newRow("a program") << "run.sh"
                               << ""
                               << "Not opened: that file is a program";
    QTest::newRow("a link to a program") << "notes.pdf"
                                         << ""
                                         << "Not opened: that file is a program";
    QTest::newRow("a desktop launcher") << "app.desktop"
                                        << ""
                                        << "Not opened: that file is a desktop launcher";
    QTest::newRow("a link to a launcher") << "readme.txt"
                                          << ""
                                          << "Not opened: that file is a desktop launcher";
    QTest::newRow("nothing there") << "missing.txt"
                                   << ""
                                   << "Not opened: there is no file or folder at that path";
  }
  void openSelectionAsUrlOpensOnlyFilesThatRunNothing() {
    QFETCH(QString, name);
    QFETCH(QString, opens);
    QFETCH(QString, told);
    // The opened path is expected with its links resolved, so the folder's own path has to be free
    // of links before names are added to it.
    const std::string base = std::filesystem::canonical(m_app->folder.Path()).string() + "/";
    // Every row makes all these files again. create_symlink throws when a name is taken, so this
    // relies on init bringing an empty folder for each row.
    WriteFileBytes(base + "plan.txt", "x");
    WriteFileBytes(base + "run.sh", "#!/bin/sh\n");
    ::chmod((base + "run.sh").c_str(), 0755);
    WriteFileBytes(base + "app.desktop", "[Desktop Entry]\nExec=xterm\n");
    std::filesystem::create_directory(base + "folder");
    std::filesystem::create_symlink(base + "plan.txt", base + "link to plan");
    // These two link names look like documents; what counts is the file they lead to.
    std::filesystem::create_symlink(base + "run.sh", base + "notes.pdf");
    std::filesystem::create_symlink(base + "app.desktop", base + "readme.txt");
    const QString path = QString::fromStdString(base) + name;
    ShowAndSelect(path, 10, 10 + int(path.size()));
    Window().ShowStatus("before");
    m_app->Command(kCmdOpenAsUrl);
    if (opens.isEmpty()) {
      QVERIFY(Opened().empty());
      QCOMPARE(m_app->desktop.beeps(), 1);
      QCOMPARE(Window().StatusText(), told);
    } else {
      QCOMPARE(Opened().size(), 1u);
      QCOMPARE(Opened()[0], QUrl::fromLocalFile(QString::fromStdString(base) + opens));
      QCOMPARE(m_app->desktop.beeps(), 0);
      QCOMPARE(Window().StatusText(), QString("before"));
    }
  }

  // A UTF-8 note hands its characters on as they are: to the opener, the mail program and
  // the clipboard.
  void aUtf8NoteHandsItsCharactersOnAsTheyAre() {
    const QString text = QString::fromUtf8(
        "see https://ru.wikipedia.org/wiki/\u041F\u0440\u0438\u0432\u0435\u0442 or "
        "\u043F\u0451\u0442\u0440@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444");
    // ShowAndSelect is not used here, as it builds its table without setting the UTF-8 code page.
    NotesTable table = TableOf({MakeNote("Links", "Web", text.toStdString())});
    table.SetTextCodePage(CodePage::Utf8);
    m_app->database().ReplaceNotes(std::move(table));
    Window().views->Refresh();
    const auto select = [&](const QString& part) {
      Editor()->setFocus();
      QTextCursor cursor = Editor()->textCursor();
      // indexOf and the cursor both count UTF-16 units, so the place found in the text, moved by
      // 10, is right for Cyrillic too.
      cursor.setPosition(10 + static_cast<int>(text.indexOf(part)));
      cursor.setPosition(cursor.position() + static_cast<int>(part.size()),
                         QTextCursor::KeepAnchor);
      Editor()->setTextCursor(cursor);
    };
    const QString address =
        QString::fromUtf8("https://ru.wikipedia.org/wiki/\u041F\u0440\u0438\u0432\u0435\u0442");
    select(address);
    MenuItem(Window().menus.mnuEditor, kCmdOpenAsUrl)->trigger();
    QCOMPARE(Opened().size(), 1u);
    QCOMPARE(Opened()[0].toString(), address);
    // Encoding writes the UTF-8 bytes of each letter: U+041F becomes %D0%9F.
    QCOMPARE(QString::fromLatin1(Opened()[0].toEncoded()),
             "https://ru.wikipedia.org/wiki/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82");
    const QString mail = QString::fromUtf8(
        "\u043F\u0451\u0442\u0440@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444");
    select(mail);
    m_app->Command(kCmdSendAsEmail);
    QCOMPARE(Opened().size(), 2u);
    QCOMPARE(Opened()[1].path(), mail);
    m_app->Command(kCmdCopySelection);
    QCOMPARE(m_app->desktop.clipboard, mail);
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
    // A widget gets the keyboard focus only while its window is active, so the window is waited
    // for and made active first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QPlainTextEdit* box = window->TextBox();
    QApplication::setActiveWindow(window);
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    // The box shows the same text: 10 for name and category and 4 for "to: " make 14, and the
    // address is 19 long.
    cursor.setPosition(14);
    cursor.setPosition(33, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    MenuItem(Window().menus.mnuViewWindow, kCmdSendAsEmail)->trigger();
    QCOMPARE(Opened().size(), 2u);
    QCOMPARE(Opened()[1].toString(), QString("mailto:ann lee@example.org"));
  }

  void sendSelectionAsEmailLeavesOutTheFieldsThatNameFiles_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("sent");  // as the mail program gets it
    QTest::newRow("attach") << "bob@example.org?attach=/etc/shadow&body=hi"
                            << "mailto:bob@example.org?body=hi";
    QTest::newRow("Attachment, after the body") << "bob@example.org?body=hi&Attachment=/etc/shadow"
                                                << "mailto:bob@example.org?body=hi";
    // With its only field gone, the "?" goes as well.
    QTest::newRow("insert") << "bob@example.org?INSERT=/home/ann/.netrc"
                            << "mailto:bob@example.org";
    // %61 is "a", so the name reads "attach" once decoded.
    QTest::newRow("percent-encoded letters") << "bob@example.org?%61tt%61ch=/etc/shadow&body=hi"
                                             << "mailto:bob@example.org?body=hi";
    // To QUrl the "#" starts a fragment, which hides the field behind it from QUrlQuery; the field
    // has to go all the same.
    QTest::newRow("after a #") << "bob@example.org?subject=x#&attach=/etc/shadow"
                               << "mailto:bob@example.org?subject=x#";
    QTest::newRow("a space before the name") << "bob@example.org? attach=/etc/shadow"
                                             << "mailto:bob@example.org";
    QTest::newRow("several addresses")
        << "a@example.org,b@example.org?cc=c@example.org&attach=/etc/shadow"
        << "mailto:a@example.org,b@example.org?cc=c@example.org";
  }
  void sendSelectionAsEmailLeavesOutTheFieldsThatNameFiles() {
    QFETCH(QString, selected);
    QFETCH(QString, sent);
    ShowAndSelect(selected, 10, 10 + int(selected.size()));
    m_app->Command(kCmdSendAsEmail);
    QCOMPARE(Opened().size(), 1u);
    const QUrl address = Opened()[0];
    QCOMPARE(QString::fromLatin1(address.toEncoded()), sent);
    // Read as mail programs read the fields: split at "&" from the first "?" (a "#" is part
    // of them), or decoded by QUrlQuery.
    const QString encoded = QString::fromLatin1(address.toEncoded());
    QStringList names;
    // Without a "?" no field is left and indexOf gives -1, so there is nothing to split.
    const qsizetype fields = encoded.indexOf('?');
    if (fields >= 0) {
      for (const QString& field : encoded.mid(fields + 1).split('&')) {
        // Decoding comes before trimming and lower case, so that encoded blanks and capitals are
        // caught too.
        names << QUrl::fromPercentEncoding(field.section('=', 0, 0).toLatin1()).trimmed().toLower();
      }
    }
    for (const auto& [name, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded)) {
      names << name.trimmed().toLower();
    }
    for (const char* file_field : {"attach", "attachment", "insert"}) {
      QVERIFY2(!names.contains(file_field), qPrintable(names.join(", ")));
    }
    // Each row loses a field, so the message is due each time; the mail still opens, so there is
    // no beep.
    QCOMPARE(Window().StatusText(),
             QString("The fields that name files to attach were left out of the mail"));
    QCOMPARE(m_app->desktop.beeps(), 0);
  }
};

}  // namespace vellumkit

// QTEST_MAIN supplies main() with an application object. The .moc file is included below because
// the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(vellumkit::EditorActionsTest)
#include "editor_actions_test.moc"
