/*
 * Runs the email command in a whole application fixture and checks which mailto address reaches
 * the desktop, or that a message and a beep come instead. Each case puts its notes straight into
 * the database, refreshes the views, and only then gives the command. The fixture's desktop
 * records opened addresses and beeps, which the tests read afterwards.
 */
#include "services/send_email.h"

#include <QToolButton>
#include <QtTest>

#include "base/commands.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;

class SendEmailTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;

 private slots:
  // Qt Test calls this before each test and each data row, so the counts of opened addresses and
  // beeps start afresh every time.
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() { m_app.reset(); }

  void writesToTheFirstAddressOfTheNote_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the first of two in the text") << "Contacts"
                                                  << "Ann: ann@example.org\r\nBob: bob@example.net"
                                                  << "mailto:ann@example.org";
    // The name is searched before the text, so an address there wins over one in the text.
    QTest::newRow("the name line comes first") << "lee@example.com"
                                               << "ann@example.org"
                                               << "mailto:lee@example.com";
    // The address is the whole word around the "@", up to the white space, so punctuation stays
    // attached.
    QTest::newRow("with the full stop after it") << "Note"
                                                 << "Write to ann@example.org."
                                                 << "mailto:ann@example.org.";
    QTest::newRow("capitals as written") << "Note"
                                         << "Mail Ann.Lee@Example.ORG today"
                                         << "mailto:Ann.Lee@Example.ORG";
    // A slash does not split the word, so "notes/" becomes part of the address.
    QTest::newRow("a word joined by a slash") << "Note"
                                              << "see notes/ann@example.org"
                                              << "mailto:notes/ann@example.org";
    QTest::newRow("a word joined by a plus") << "Note"
                                             << "list+ann@example.org"
                                             << "mailto:list+ann@example.org";
  }
  void writesToTheFirstAddressOfTheNote() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, opened);
    m_app->database().ReplaceNotes(
        TableOf({MakeNote(name.toStdString(), "People", text.toStdString())}));
    m_app->window->views->Refresh();
    QTest::mouseClick(m_app->window->toolButtons.value(kCmdEmail), Qt::LeftButton);
    // A mismatch ends the test here, so the first entry is read only when there is exactly one.
    QCOMPARE(m_app->desktop.opened().size(), 1u);
    QCOMPARE(m_app->desktop.opened()[0].toString(), opened);
    QCOMPARE(m_app->desktop.beeps(), 0);
  }

  void withoutAnAddressTheStatusBarSaysSoWithABeep() {
    // An "@" standing alone does not count as an address.
    m_app->database().ReplaceNotes(TableOf({MakeNote("Trip", "Travel", "@ mail me at home")}));
    m_app->window->views->Refresh();
    m_app->Command(kCmdEmail);
    QCOMPARE(m_app->window->StatusText(), QString("No email address found ..."));
    QCOMPARE(m_app->desktop.beeps(), 1);

    m_app->database().ReplaceNotes(NotesTable::Empty());  // an empty editor
    m_app->window->views->Refresh();
    // Clears the first message, so the next comparison passes only if the command writes it again.
    m_app->window->ShowStatus(QString());
    m_app->Command(kCmdEmail);
    QCOMPARE(m_app->window->StatusText(), QString("No email address found ..."));
    // The same fixture serves both attempts, so the beeps add up: one from each.
    QCOMPARE(m_app->desktop.beeps(), 2);
    QVERIFY(m_app->desktop.opened().empty());
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::SendEmailTest)
#include "send_email_test.moc"
