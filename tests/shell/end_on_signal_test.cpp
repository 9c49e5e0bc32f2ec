/*
 * Checks that a termination signal ends the program as a close would, but without asking anything.
 * TerminationSignals carries a raised signal into the event loop, and EndOnSignal acts on it for
 * the window: the notes are either saved or kept in a recovery journal for the next start. Each
 * test types an "X" in front of the note "one", so "Xone" marks the changed state wherever it
 * turns up. Files and settings are written before Start(), and the recovery data is waited for
 * before the journal is looked at.
 */
#include "shell/end_on_signal.h"

#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/message_box_style.h"
#include "base/termination_signals.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

class EndOnSignalTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  std::string m_notes;
  std::string m_journal;

  // Prepares the folder first and starts afterwards, so that the start itself reads the notes and
  // the settings. The given lines are added to the same [All] section, and each has to end with a
  // line break.
  void StartWith(const std::string& settings) {
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    m_notes = m_app->folder.File("notes.txt");
    m_journal = m_app->folder.File("recovery/journal");
    QVERIFY(WriteDatabase(m_notes, TableOf({MakeNote("one", "Work", "1")}), DatabaseForm::Plain, "")
                .Ok());
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + m_notes + "\nLastSel= 1\n" + settings);
    m_app->Start();
  }
  // The signal as the system sends it, taken up when the event loop next runs.
  static void Send(int signal_number) {
    ::raise(signal_number);
    // Raising the signal only leaves a note for the event loop; without this turn of the loop
    // nothing would have acted on it yet.
    QCoreApplication::processEvents();
  }

 private slots:
  void cleanup() { m_app.reset(); }

  void theSignalsReachTheEventLoopAndGoBackAfterwards() {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
      // The inner block ends the object, whose destructor has to put back the handler that was in
      // place before.
      TerminationSignals termination;
      QSignalSpy received(&termination, &TerminationSignals::received);
      for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ::raise(number);  // the process lives on: the handler only tells the loop
        // takeFirst() below empties the spy again, so each round waits for its own signal.
        QVERIFY(received.wait(2000));
        QCOMPARE(received.takeFirst().at(0).toInt(), number);
      }
      // Deliver() takes the same way to the loop without a real signal.
      termination.Deliver(SIGHUP);
      QVERIFY(received.wait(2000));
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
  }

  // No box waits and none is shown by the desktop: the decision is the close's, answered as
  // nobody being there.
  void aSignalTakesTheCloseDecisionWithoutAsking_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("before");  // what happens to the file first
    QTest::addColumn<bool>("saved");
    QTest::newRow("AutoSave: saved") << "AutoSave= 1\n"
                                     << "" << true;
    QTest::newRow("no AutoSave: kept for the next start") << "AutoSave= 0\n"
                                                          << "" << false;
    QTest::newRow("AutoSave, encrypted, no password yet: kept") << "AutoSave= 1\nSaveEncrypted= 1\n"
                                                                << "" << false;
    QTest::newRow("AutoSave, the file changed elsewhere: kept") << "AutoSave= 1\n"
                                                                << "changed" << false;
    QTest::newRow("AutoSave, the file read-only: kept") << "AutoSave= 1\n"
                                                        << "read-only" << false;
  }
  void aSignalTakesTheCloseDecisionWithoutAsking() {
    QFETCH(QString, settings);
    QFETCH(QString, before);
    QFETCH(bool, saved);
    StartWith(settings.toStdString());
    TerminationSignals termination;
    EndOnSignal end(*m_app->window, termination);
    QTest::keyClicks(m_app->window->controls.editor, "X");
    // Done after the edit and before the signal, so the program holds unsaved changes while the
    // file on disk is no longer the one it read.
    if (before == "changed") QVERIFY(WriteFileAtomically(m_notes, "-\r\n-\r\n-\r\n-\r\n-").Ok());
    if (before == "read-only") fs::permissions(m_notes, fs::perms::owner_read);
    // Read after the file was tampered with: "kept" means that the end leaves these very bytes
    // alone.
    const std::string file = ReadFileBytes(m_notes);

    Send(SIGTERM);
    QVERIFY(end.Ended());
    QVERIFY(m_app->desktop.asked().empty());
    QVERIFY(fs::exists(SettingsFilePath(m_app->state)));  // the settings, written as on a close
    // The journal is written or removed in the background, so its presence says nothing until that
    // work is done.
    m_app->database().RecoveryData().Wait();
    // The two outcomes exclude each other: either the file has the change and no journal is left,
    // or the file is untouched and the journal holds the change.
    if (saved) {
      QCOMPARE(ReadPlainDatabase(m_notes).Value().Trimmed(1, NoteField::Name),
               std::string_view("Xone"));
      QVERIFY(!fs::exists(m_journal));
    } else {
      QCOMPARE(ReadFileBytes(m_notes), file);
      QVERIFY(fs::exists(m_journal));
    }
    Send(SIGINT);  // a second signal while ending changes nothing
    // Undoes the read-only row, so that the file does not stay locked against writing for the
    // clean-up.
    fs::permissions(m_notes, fs::perms::owner_all);
  }

  // A signal that comes while a question is open: the program ends, and the question's
  // answer, when it comes back, cannot take away what the end kept.
  void aQuestionOpenWhenTheSignalComesChangesNothingAfterIt() {
    StartWith("AutoSave= 0\n");
    TerminationSignals termination;
    EndOnSignal end(*m_app->window, termination);
    QTest::keyClicks(m_app->window->controls.editor, "X");
    // Sent from inside the open question, so the end is already decided when the answer No comes
    // back to the close.
    m_app->desktop.whileMessageShown = [](const auto&) { Send(SIGTERM); };
    m_app->desktop.AnswerNextMessage(mb::kIdNo);  // "Save changes?": give them up
    m_app->window->close();
    QVERIFY(end.Ended());
    m_app->database().RecoveryData().Wait();
    // Without the signal, No would give the changes up; here the journal has to outlive that
    // answer.
    QVERIFY(fs::exists(m_journal));
  }

  void theNextStartOffersWhatTheSignalKept() {
    StartWith("AutoSave= 0\n");
    {
      // Both objects end with this block, so the next start meets no signal handling left from the
      // first.
      TerminationSignals termination;
      EndOnSignal end(*m_app->window, termination);
      QTest::keyClicks(m_app->window->controls.editor, "X");
      Send(SIGHUP);
    }
    // m_app stays alive to keep its folder, which holds the settings, the notes and the journal
    // the next start needs.
    const std::string folder = m_app->folder.Path();
    auto next = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    next->state.ProgramFolder = folder;
    // Queued before Start(), because the question comes up during the start.
    next->desktop.AnswerNextMessage(mb::kIdYes);
    next->Start();
    QVERIFY(next->desktop.asked().front().text.endsWith("Restore them?"));
    QCOMPARE(next->database().Notes.Trimmed(1, NoteField::Name), std::string_view("Xone"));
    // Ended while the folder it works in still exists; cleanup() takes that away with m_app.
    next.reset();
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::EndOnSignalTest)
#include "end_on_signal_test.moc"
