#include "store/recovery_restore.h"

#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QtTest>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/commands.h"
#include "base/message_box_style.h"
#include "store/database_file.h"
#include "store/database_operations.h"
#include "store/recovery_journal.h"
#include "support/app_fixture.h"
#include "support/notes.h"

// The program's runs over one program folder: a run that ends without a close (as a kill
// does, once the journal's flush is on disk) and the next one, which offers what it left.

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

std::string_view NameOf(AppFixture& app, std::size_t note) {
  return app.database().Notes.Trimmed(note, NoteField::Name);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

class RecoveryRestoreTest : public QObject {
  Q_OBJECT

  TempFolder m_home;  // the program's folder, the same for every run
  std::string m_notes = m_home.File("notes.txt");
  std::string m_journal = m_home.File("recovery/journal");
  std::unique_ptr<AppFixture> m_app;

  // A run of the program over the home folder; `answers` scripts its questions first.
  void Run(const std::function<void(testing::ScriptedDesktop&)>& answers = {}) {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    m_app->state.ProgramFolder = m_home.Path();
    if (answers) answers(m_app->desktop);
    m_app->Start();
  }
  // The run ends as a kill ends it: no close, nothing saved, the journal's flush on disk.
  void Crash() {
    m_app->database().RecoveryData().Flush();
    m_app->database().RecoveryData().Wait();
    m_app.reset();
  }
  void Type(const QString& keys) { QTest::keyClicks(m_app->window->controls.editor, keys); }
  const testing::ScriptedDesktop::Asked* LastAsked() const {
    const auto& asked = m_app->desktop.asked();
    return asked.empty() ? nullptr : &asked.back();
  }
  std::vector<std::string> SetAside() const { return FilesIn(m_home.File("backup")); }

 private slots:
  void init() {
    fs::remove_all(m_home.Path());
    fs::create_directories(m_home.Path());
    QVERIFY(WriteDatabase(m_notes,
                          TableOf({MakeNote("one", "Work", "1"), MakeNote("two", "Home", "2")}),
                          DatabaseForm::Plain, "")
                .Ok());
    WriteFileBytes(m_home.File("vellumkit.ini"), "[All]\nFileName=" + m_notes + "\nLastSel= 1\n");
  }
  void cleanup() {
    if (m_app) QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void aChangeIsOnDiskWithinASecondAndComesBackAfterACrash() {
    Run();
    const std::string file = ReadFileBytes(m_notes);
    Type("X");
    QVERIFY(!fs::exists(m_journal));
    QVERIFY(QTest::qWaitFor([&] { return fs::exists(m_journal); }, 1500));
    m_app->database().RecoveryData().Wait();
    m_app.reset();  // killed

    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
    const auto* asked = LastAsked();
    QVERIFY(asked);
    QVERIFY2(asked->text.startsWith("Vellumkit ended on "), qPrintable(asked->text));
    QVERIFY(asked->text.endsWith(" without saving changes to " + QString::fromStdString(m_notes) +
                                 ". Restore them?"));
    QCOMPARE(asked->caption, QString("Restore"));
    QCOMPARE(asked->style, mb::kYesNo | mb::kIconQuestion);
    QCOMPARE(NameOf(*m_app, 1), std::string_view("Xone"));
    QVERIFY(m_app->database().Store.IsDirty);
    QCOMPARE(ReadFileBytes(m_notes), file);  // untouched until a save

    // The journal goes on where it was: a second crash keeps both edits.
    Type("Y");
    Crash();
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
    QCOMPARE(NameOf(*m_app, 1), std::string_view("YXone"));
    m_app->Command(kCmdSave);
    QVERIFY(!fs::exists(m_journal));
    QCOMPARE(ReadPlainDatabase(m_notes).Value().Trimmed(1, NoteField::Name),
             std::string_view("YXone"));
    QVERIFY(SetAside().empty());
  }

  void noSetsTheChangesAsideAndLoadsTheFile() {
    Run();
    Type("X");
    Crash();
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdNo); });
    QCOMPARE(NameOf(*m_app, 1), std::string_view("one"));
    QVERIFY(!m_app->database().Store.IsDirty);
    QVERIFY(!fs::exists(m_journal));
    const auto aside = SetAside();
    QCOMPARE(aside.size(), std::size_t{2});  // the journal and the notes it was made to
    QVERIFY(aside[0].ends_with("notes.txt.recovery"));
    QVERIFY(aside[1].ends_with("notes.txt.recovery.base"));
    // A later run finds nothing more to ask about.
    m_app.reset();
    Run();
    QVERIFY(m_app->desktop.asked().empty());
  }

  void aSaveOrAChosenNoRemovesTheJournal() {
    Run();
    Type("X");
    m_app->database().RecoveryData().Flush();
    m_app->database().RecoveryData().Wait();
    QVERIFY(fs::exists(m_journal));
    m_app->Command(kCmdSave);
    m_app->database().RecoveryData().Wait();
    QVERIFY(!fs::exists(m_journal));

    Type("Y");
    m_app->database().RecoveryData().Flush();
    m_app->desktop.AnswerNextMessage(mb::kIdNo);  // "Save changes?"
    QVERIFY(m_app->window->close());
    m_app.reset();
    QVERIFY(!fs::exists(m_journal));
    QVERIFY(SetAside().empty());
  }

  // A run killed during a save leaves its journal marked: when the file is newer than it the
  // save was complete, and the journal's changes are in the file.
  void aJournalOfACompleteSaveIsSetAsideWithoutAQuestion() {
    for (const bool complete : {true, false}) {
      fs::remove_all(m_home.File("backup"));
      Run();
      Type("X");
      Crash();
      fs::rename(m_journal, m_journal + ".saving");
      if (complete) {
        QTest::qWait(20);
        QVERIFY(WriteDatabase(
                    m_notes, TableOf({MakeNote("Xone", "Work", "1"), MakeNote("two", "Home", "2")}),
                    DatabaseForm::Plain, "")
                    .Ok());
        Run();
        QVERIFY(m_app->desktop.asked().empty());
        QCOMPARE(SetAside().size(), std::size_t{2});
      } else {
        Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
        QVERIFY(LastAsked()->text.endsWith("Restore them?"));
        QVERIFY(m_app->database().Store.IsDirty);
      }
      QCOMPARE(NameOf(*m_app, 1), std::string_view(complete ? "Xone" : "XXone"));
      m_app.reset();
    }
  }

  void aSaveMarksItsJournalUntilItIsDone() {
    Run();
    Type("X");
    m_app->database().RecoveryData().Flush();
    // A save that fails (the folder gone) gives the journal its name back.
    m_app->database().SetCurrentFilePath(m_home.File("gone/notes.txt"));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);  // the report of the failure
    QVERIFY(!m_app->database().SaveDataToFile());
    m_app->database().RecoveryData().Wait();
    QVERIFY(fs::exists(m_journal));
    QVERIFY(!fs::exists(m_journal + ".saving"));
    m_app->database().SetCurrentFilePath(m_notes);
    QVERIFY(m_app->database().SaveDataToFile());
    m_app->database().RecoveryData().Wait();
    QVERIFY(FilesIn(m_home.File("recovery")).empty());
  }

  void aFileChangedSinceIsSaidAndItsSaveAsks() {
    Run();
    Type("X");
    Crash();
    // Another program saves over the file: a new file in its place.
    QVERIFY(WriteDatabase(m_notes, TableOf({MakeNote("theirs", "", "")}), DatabaseForm::Plain, "")
                .Ok());
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
    QVERIFY(LastAsked()->text.contains("was changed since by another program"));
    QCOMPARE(NameOf(*m_app, 1), std::string_view("Xone"));
    QCOMPARE(NameOf(*m_app, 2), std::string_view("two"));
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);  // "... was changed by another program"
    m_app->Command(kCmdSave);
    QVERIFY(LastAsked()->text.contains("was changed by another program"));
    QCOMPARE(ReadPlainDatabase(m_notes).Value().Trimmed(1, NoteField::Name),
             std::string_view("theirs"));
  }

  void changesWhoseNotesAreGoneAreSetAside() {
    Run();
    Type("X");
    Crash();
    QVERIFY(WriteDatabase(m_notes, TableOf({MakeNote("theirs", "", "")}), DatabaseForm::Plain, "")
                .Ok());
    fs::remove(m_journal + ".base");
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdOk); });
    QVERIFY(LastAsked()->text.contains("cannot be restored"));
    QVERIFY(LastAsked()->text.contains("set aside"));
    QCOMPARE(NameOf(*m_app, 1), std::string_view("theirs"));
    QCOMPARE(SetAside().size(), std::size_t{1});
  }

  void damagedRecoveryDataIsReportedAndSetAside() {
    Run();
    Type("A");
    m_app->database().RecoveryData().Flush();
    Type("B");
    Crash();
    const std::string journal = ReadFileBytes(m_journal);

    // The last entry changed: what came before it is restored, and the whole is kept aside.
    std::string changed = journal;
    changed[changed.size() - 3] ^= 0x10;
    WriteFileBytes(m_journal, changed);
    Run([](auto& desktop) {
      desktop.AnswerNextMessage(mb::kIdYes);
      desktop.AnswerNextMessage(mb::kIdOk);
    });
    QCOMPARE(NameOf(*m_app, 1), std::string_view("Aone"));
    QVERIFY(LastAsked()->text.startsWith("Part of the recovery data is damaged (entry 2"));
    QCOMPARE(SetAside().size(), std::size_t{2});
    QCOMPARE(ReadFileBytes(m_home.File("backup/" + SetAside()[0])), changed);
    // The restored notes go on from the part that was whole.
    Type("C");
    Crash();
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
    QCOMPARE(NameOf(*m_app, 1), std::string_view("CAone"));
    m_app.reset();

    // A changed header: nothing can be read, nothing is lost either.
    fs::remove_all(m_home.File("backup"));
    changed = journal;
    changed[12] ^= 0x10;
    WriteFileBytes(m_journal, changed);
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdOk); });
    QVERIFY(LastAsked()->text.contains("cannot read: The recovery data is damaged"));
    QCOMPARE(NameOf(*m_app, 1), std::string_view("one"));
    QCOMPARE(SetAside().size(), std::size_t{2});
    QVERIFY(!fs::exists(m_journal));
  }

  void anEncipheredDatabasesJournalShowsNothingAndOpensWithItsPassword() {
    QVERIFY(
        WriteDatabase(m_notes, TableOf({MakeNote("one", "Work", "1")}), DatabaseForm::Strong, "pw")
            .Ok());
    Run([](auto& desktop) { desktop.AnswerNextPassword("pw"); });
    QTest::keyClick(m_app->window->controls.editor, Qt::Key_End, Qt::ControlModifier);
    Type(" my secret plans");
    Crash();
    const std::string journal = ReadFileBytes(m_journal);
    QVERIFY(journal.find("secret") == std::string::npos);
    QVERIFY(journal.find("one") == std::string::npos);

    Run([](auto& desktop) {
      desktop.AnswerNextMessage(mb::kIdYes);
      desktop.AnswerNextPassword("pw");  // the file's, which opens its changes too
    });
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Text),
             std::string_view("1 my secret plans"));
    QVERIFY(m_app->database().Store.IsDirty);
  }

  void aNewDatabaseComesBackWholeFromItsJournal() {
    WriteFileBytes(m_home.File("vellumkit.ini"),
                   "[All]\nFileName=" + m_home.File("NoName.txt") + "\n");
    Run();
    m_app->Command(kCmdAddNote);
    Type("Z");  // over the new note's name, which New selects
    Crash();
    Run([](auto& desktop) { desktop.AnswerNextMessage(mb::kIdYes); });
    QCOMPARE(m_app->database().Notes.UpperBound(), std::size_t{1});
    QCOMPARE(NameOf(*m_app, 1), std::string_view("Z"));
    QVERIFY(m_app->database().Store.OriginPath.empty());
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::RecoveryRestoreTest)
#include "recovery_restore_test.moc"
