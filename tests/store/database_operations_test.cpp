/*
 * Drives loading and saving of a notes database through the application's window and state, while
 * a scripted desktop answers the file dialogs, password prompts and message boxes. A test queues
 * the answers it expects to need, then calls LoadData or SaveDataToFile or sends a menu command.
 * Afterwards it compares the notes, the store's path and dirty flag, the questions asked and the
 * bytes on disk. The answers are used up in order, and cleanup fails a test that leaves one over,
 * so a queued answer also proves that its question was asked.
 */
#include "store/database_operations.h"

#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "shell/icons.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "store/file_commands.h"
#include "store/file_stamp.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::ScriptedDesktop;
using testing::TableOf;
using testing::WriteFileBytes;
using Asked = ScriptedDesktop::Asked;

// Qt Test runs the private slots as tests, with init before and cleanup after each run. A slot
// whose name ends in _data is not a test: it fills the table of rows for the slot it is named
// after, which then runs once per row.
class DatabaseOperationsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  // After init this is also the store's current file, the one LoadData reads and SaveDataToFile
  // writes. No file exists there until a test writes one.
  std::string m_path;

  QString StatusText() const { return m_app->window->StatusText(); }
  // The questions in the order they were asked: [0] is the first and back() the latest.
  const std::vector<Asked>& AskedSoFar() const { return m_app->desktop.asked(); }

  // Writes one note to m_path. It is record 1, since record 0 is not a note, so a load that works
  // gives an UpperBound of 1 and the name Alpha at index 1.
  void WriteEncrypted(const char* password, DatabaseForm form = DatabaseForm::Encrypted) {
    const NotesTable table = TableOf({MakeNote("Alpha", "Work", "text")});
    QVERIFY(WriteDatabase(m_path, table, form, password));
  }

  // QIcon has no comparison of its own, so the button's icon and the expected one are both drawn
  // at 24 pixels and compared as images.
  QImage FileButtonImage() const {
    return m_app->window->toolButtons.value(kCmdOpen)->icon().pixmap(24).toImage();
  }
  QImage IconImage(const char* name) {
    return m_app->window->icons.Icon(name, 24).pixmap(24).toImage();
  }

  // The state after a load that found no file or whose password question was cancelled. The status
  // text is part of it, so the check must come before anything else writes to the status bar.
  void VerifyEmptyDatabase() {
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.Path() + "NoName.txt");
    QCOMPARE(StatusText(), QString("Empty dataBase created ..."));
    QVERIFY(!m_app->database().Store.IsDirty);
  }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    m_path = m_app->folder.File("notes.txt");
    m_app->database().Store.CurrentFilePath = m_path;
  }
  // The desktop is part of the fixture, so its leftover answers must be checked before the fixture
  // goes.
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void missingFileGivesAnEmptyDatabase() {
    m_app->database().LoadData();
    VerifyEmptyDatabase();
    QVERIFY(AskedSoFar().empty());
  }

  void plainFileLoadsWithoutQuestions() {
    // The five dashes, one to a line, are record 0, the line ++--;; separates the records, and the
    // five lines after it are the one note. UpperBound is the index of the last record, hence 1
    // and not 2.
    WriteFileBytes(m_path, "-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\nAlpha\r\nWork\r\nd\r\n1\r\nbody");
    m_app->database().LoadData();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_path);
    QVERIFY(AskedSoFar().empty());
  }

  // A read begun while the window is made is taken only for the same file, unchanged since;
  // the file changed, or another file loaded, is read anew.
  void aReadAheadIsTakenOnlyForTheFileAsItWas() {
    const std::string one = "-\r\n-\r\n-\r\n-\r\n-\r\n++--;;\r\nAlpha\r\nWork\r\nd\r\n1\r\nbody";
    const std::string two = one + "\r\n++--;;\r\nBeta\r\nHome\r\nd\r\n1\r\nmore";
    Database& database = m_app->database();
    WriteFileBytes(m_path, one);
    database.ReadAhead(m_path);
    QVERIFY(database.LoadData());
    QCOMPARE(database.Notes.UpperBound(), 1u);
    QCOMPARE(database.Store.OriginStamp, StampFile(m_path));

    database.ReadAhead(m_path);
    // The file gains a second note after the read-ahead began. A count of 2 can come only from a
    // fresh read, as the content read ahead may hold just one.
    WriteFileBytes(m_path, two);
    QVERIFY(database.LoadData());
    QCOMPARE(database.Notes.UpperBound(), 2u);
    QCOMPARE(database.Store.OriginStamp, StampFile(m_path));

    const std::string other = m_app->folder.File("other.txt");
    WriteFileBytes(other, one);
    // The current file is still m_path with its two notes, while the file read ahead holds one.
    // Taking the wrong read would show as a count of 1.
    database.ReadAhead(other);
    QVERIFY(database.LoadData());
    QCOMPARE(database.Notes.UpperBound(), 2u);
    QVERIFY(AskedSoFar().empty());
  }

  void encryptedFileAsksForThePasswordOverTheWindow() {
    WriteEncrypted("secret");
    // The password already in the store is what the prompt offers as its text, and the one typed
    // takes its place once the file has opened.
    m_app->database().Store.Password.Assign("previous");
    m_app->desktop.AnswerNextPassword("secret");
    m_app->database().LoadData();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    QCOMPARE(AskedSoFar().size(), 1u);
    QCOMPARE(AskedSoFar()[0].kind, Asked::kPassword);
    QCOMPARE(AskedSoFar()[0].caption, QString("Open File ... Enter password:"));
    QCOMPARE(AskedSoFar()[0].text, QString("previous"));
    QCOMPARE(AskedSoFar()[0].top_left, QPoint(580, 455));
    QCOMPARE(m_app->database().Store.Password.View(), std::string_view("secret"));
  }

  void cancelledPasswordBeepsAndGivesAnEmptyDatabase() {
    WriteEncrypted("secret");
    const std::string before = ReadFileBytes(m_path);
    m_app->database().Store.Password.Assign("kept");
    // An empty answer counts as Cancel. The store then keeps the password it had, and the file on
    // disk is not touched.
    m_app->desktop.AnswerNextPassword("");
    m_app->database().LoadData();
    VerifyEmptyDatabase();
    QCOMPARE(m_app->desktop.beeps(), 1);
    QCOMPARE(m_app->database().Store.Password.View(), std::string_view("kept"));
    QCOMPARE(ReadFileBytes(m_path), before);
  }

  void wrongPasswordOffersToTryAgain() {
    WriteEncrypted("secret");
    m_app->desktop.AnswerNextPassword("secreT");
    m_app->desktop.AnswerNextMessage(mb::kIdTryAgain);
    // The second password prompt comes only after Try Again, so the questions are prompt, message,
    // prompt, and the message is at index 1.
    m_app->desktop.AnswerNextPassword("secret");
    m_app->database().LoadData();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    // The name has to be checked, not just the count: opening with the wrong password by Continue
    // gives an UpperBound of 1 as well.
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("Alpha"));
    QCOMPARE(AskedSoFar().size(), 3u);
    QVERIFY(AskedSoFar()[1].text.startsWith("Wrong password?"));
    QCOMPARE(AskedSoFar()[1].caption, QString("Open File"));
    QCOMPARE(AskedSoFar()[1].style, mb::kCancelTryContinue | mb::kIconQuestion);
    QCOMPARE(AskedSoFar()[1].top_left, QPoint(545, 415));
    QCOMPARE(AskedSoFar()[2].text, QString("secreT"));  // the prompt offers what was typed
  }

  void wrongPasswordCanBeOpenedAnyway() {
    WriteEncrypted("secret");
    m_app->desktop.AnswerNextPassword("secreT");
    // The classic form can be read with a wrong password: the number of records comes out right,
    // but their content is unreadable. The file stays the current one, unlike after Cancel.
    m_app->desktop.AnswerNextMessage(mb::kIdContinue);
    m_app->database().LoadData();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    QVERIFY(m_app->database().Notes.Trimmed(1, NoteField::Name) != std::string_view("Alpha"));
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_path);
  }

  void wrongPasswordCancelledIsACancelledPrompt() {
    WriteEncrypted("secret");
    const std::string before = ReadFileBytes(m_path);
    m_app->desktop.AnswerNextPassword("secreT");
    // Cancel here ends just as an empty answer to the prompt does: one beep, the empty database
    // under the name NoName.txt, and the file unchanged.
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    m_app->database().LoadData();
    VerifyEmptyDatabase();
    QCOMPARE(m_app->desktop.beeps(), 1);
    QCOMPARE(ReadFileBytes(m_path), before);
  }

  // The list shows forty notes when the file opened turns out damaged, or the password
  // wrong: the message box's own loop lets the window paint, and no view may still show
  // rows of the notes that were replaced.
  void nothingPaintedWhileAQuestionIsOpenReadsNotesThatAreGone_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer");
    QTest::newRow("damaged") << QByteArray("\x07 too short") << int(mb::kIdOk);
    // An empty file column tells the test to write a properly enciphered file instead, which it
    // then opens with the password "typo".
    QTest::newRow("wrong password, cancelled") << QByteArray() << int(mb::kIdCancel);
  }
  void nothingPaintedWhileAQuestionIsOpenReadsNotesThatAreGone() {
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    NotesTable forty = NotesTable::Empty();
    for (int i = 0; i < 40; ++i) forty.Append(MakeNote("note " + std::to_string(i), "Work", ""));
    m_app->database().ReplaceNotes(std::move(forty));
    // The forty rows must be in the list model before the file is opened, or there would be no old
    // rows left to paint while the question is open.
    m_app->window->views->Refresh();
    QCOMPARE(m_app->window->controls.listModel->rowCount(), 40);
    if (file.isEmpty()) {
      WriteEncrypted("secret");
    } else {
      WriteFileBytes(m_path, file.toStdString());
    }
    m_app->desktop.AnswerNextFile(QString::fromStdString(m_path));
    if (file.isEmpty()) m_app->desktop.AnswerNextPassword("typo");  // a damaged file asks none
    m_app->desktop.AnswerNextMessage(answer);
    m_app->Command(kCmdOpen);
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    QCOMPARE(m_app->window->controls.listModel->rowCount(), 0);
    QCOMPARE(m_app->window->controls.treeModel->rowCount(), 0);
  }

  // A file that cannot be the database, and one that does not fit into memory, are refused
  // with a message of their own; the notes shown stay, and nothing waits on a FIFO.
  void filesThatCannotBeOpenedLeaveTheNotesAsTheyWere_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a FIFO") << "fifo"
                            << "not a regular file";
    QTest::newRow("too large for the memory") << "memory"
                                              << "not enough memory";
    QTest::newRow("a file of the system that shows no size") << "proc"
                                                             << "no database";
  }
  // Unlike a damaged file, which leaves an empty database, these files are refused before the
  // notes are replaced. The note "Mine" must still be record 1 after the message.
  void filesThatCannotBeOpenedLeaveTheNotesAsTheyWere() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    m_app->database().ReplaceNotes(TableOf({MakeNote("Mine", "", "")}));
    std::string path = m_path;
    if (kind == "fifo") {
      QCOMPARE(::mkfifo(m_path.c_str(), 0600), 0);
    } else if (kind == "proc") {
      path = "/proc/self/mem";
    } else {
      QVERIFY(WriteDatabase(m_path, TableOf({MakeNote("Big", "", "")}), DatabaseForm::Plain, ""));
      // Refuses whatever size is asked for, so a small and valid file takes the path of one too
      // large for the memory.
      m_app->state.FitsInMemory = [](std::size_t) { return false; };
    }
    m_app->desktop.AnswerNextFile(QString::fromStdString(path));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdOpen);
    // The real check is back before the verifications below, which return from the test at the
    // first failure.
    m_app->state.FitsInMemory = FitsIntoAvailableMemory;
    QVERIFY2(AskedSoFar().back().text.contains(said, Qt::CaseInsensitive),
             qPrintable(AskedSoFar().back().text));
    QCOMPARE(AskedSoFar().back().style, mb::kOk | mb::kIconExclamation);
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("Mine"));
  }

  // Replacing a file by rename needs write permission on its folder and not on the file, so mode
  // 0444 alone would not stop a save. The refusal has to come from looking at the file's own
  // permissions.
  void aReadOnlyDatabaseIsNotReplaced() {
    QVERIFY(WriteDatabase(m_path, TableOf({MakeNote("Kept", "", "")}), DatabaseForm::Plain, ""));
    const std::string before = ReadFileBytes(m_path);
    ::chmod(m_path.c_str(), 0444);
    m_app->desktop.AnswerNextFile(QString::fromStdString(m_path));
    m_app->Command(kCmdOpen);
    // Adding a note gives the save something to write. The refused save must leave the dirty flag
    // set, since the note is still nowhere on disk.
    m_app->Command(kCmdAddNote);
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdSave);
    QVERIFY(AskedSoFar().back().text.contains("read-only"));
    QCOMPARE(AskedSoFar().back().style, mb::kOk | mb::kIconExclamation);
    QCOMPARE(ReadFileBytes(m_path), before);
    QVERIFY(m_app->database().Store.IsDirty);
  }

  // Damage that shows whatever the password (too short, a changed strong header) is told at
  // once: nobody is asked for the password of a file that cannot be opened.
  void damagedFileOpensEmptyUnderAnotherName() {
    WriteFileBytes(m_path, "\x07 too short");
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->database().LoadData();
    for (const auto& asked : AskedSoFar()) QVERIFY(asked.kind != Asked::kPassword);
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    // The current file is now NoName.txt, so a save that follows does not land on the damaged
    // file.
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.Path() + "NoName.txt");
    QVERIFY(AskedSoFar().back().text.contains("damaged"));
    QCOMPARE(AskedSoFar().back().style, mb::kOk | mb::kIconExclamation);
    QCOMPARE(ReadFileBytes(m_path), std::string("\x07 too short"));
  }

  // A file one changed byte away from the mark of an enciphered form, or a strong file cut to
  // its first bytes, is a damaged encrypted database: no password is asked, nothing of it is
  // read as notes, and it stays as it was.
  void aChangedMarkOpensAsADamagedEncryptedDatabase_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");  // -1: the file cut before byte `at`
    // The mark begins with 0x89, and 0x88 is that byte with its lowest bit flipped.
    QTest::newRow("strong, a bit of its mark flipped") << int(DatabaseForm::Strong) << 0 << 0x88;
    QTest::newRow("strong, a letter of its mark changed")
        << int(DatabaseForm::Strong) << 4 << int('X');
    // The first byte now says classic while the rest is still a strong file, so that byte alone
    // must not lead to a password prompt.
    QTest::newRow("strong, its mark the classic one") << int(DatabaseForm::Strong) << 0 << 0x07;
    QTest::newRow("strong, cut to 5 bytes") << int(DatabaseForm::Strong) << 5 << -1;
    // 0x07 with one bit flipped is 0x47, the letter G, with which the name in a plain file may
    // well begin.
    QTest::newRow("classic, a bit of its mark flipped")
        << int(DatabaseForm::Encrypted) << 0 << 0x47;
    // A plain file often starts with a dash too. What tells them apart is that this one has the
    // size of a classic file and no line end where a plain file has one.
    QTest::newRow("classic, its mark a dash") << int(DatabaseForm::Encrypted) << 0 << int('-');
  }
  void aChangedMarkOpensAsADamagedEncryptedDatabase() {
    QFETCH(int, form);
    QFETCH(int, at);
    QFETCH(int, value);
    WriteEncrypted("secret", DatabaseForm(form));
    std::string bytes = ReadFileBytes(m_path);
    if (value < 0) {
      // Keeps the bytes before `at`: with 5, bytes 0 to 4, which is less than the whole mark.
      bytes.resize(static_cast<std::size_t>(at));
    } else {
      bytes[static_cast<std::size_t>(at)] = static_cast<char>(value);
    }
    WriteFileBytes(m_path, bytes);
    // With a note in place beforehand, the count of 0 below shows that the load cleared the table
    // and not merely that it was empty all along.
    m_app->database().ReplaceNotes(TableOf({MakeNote("Shown before", "", "")}));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->database().LoadData();
    for (const auto& asked : AskedSoFar()) QVERIFY(asked.kind != Asked::kPassword);
    QVERIFY2(AskedSoFar().back().text.contains("is a damaged encrypted database"),
             qPrintable(AskedSoFar().back().text));
    QCOMPARE(AskedSoFar().back().style, mb::kOk | mb::kIconExclamation);
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.Path() + "NoName.txt");
    QCOMPARE(ReadFileBytes(m_path), bytes);
  }

  // Encrypt chooses whether a save enciphers, Strong Encryption which cipher: the strong form
  // unless the switch is off.
  void saveWritesTheChosenFormAndCleansTheState_data() {
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<int>("strong");
    QTest::addColumn<int>("written");
    QTest::newRow("Encrypt off") << false << 1 << int(DatabaseForm::Plain);
    QTest::newRow("Encrypt on") << true << 1 << int(DatabaseForm::Strong);
    QTest::newRow("Encrypt on, Strong Encryption off") << true << 0 << int(DatabaseForm::Encrypted);
    // Only 0 turns the switch off, so 7 still gives the strong form.
    QTest::newRow("a settings file's odd value") << true << 7 << int(DatabaseForm::Strong);
  }
  void saveWritesTheChosenFormAndCleansTheState() {
    QFETCH(bool, encrypt);
    QFETCH(int, strong);
    QFETCH(int, written);
    m_app->database().ReplaceNotes(TableOf({MakeNote("Alpha", "Work", "text")}));
    // Set by hand, so that the clean flag and the clean icon after the save can only come from the
    // save.
    m_app->database().Store.IsDirty = true;
    m_app->database().Store.SaveEncrypted = encrypt;
    m_app->state.Settings.StrongEncryption = strong;
    m_app->database().Store.Password.Assign("pw");
    QVERIFY(m_app->database().SaveDataToFile());
    QVERIFY(!m_app->database().Store.IsDirty);
    QCOMPARE(FileButtonImage(), IconImage("xclean"));
    const auto form = static_cast<DatabaseForm>(written);
    // The form is checked twice, as found in the file on disk and as remembered by the store, and
    // the two must agree.
    QCOMPARE(int(ProbeDatabaseFile(m_path).Value().form), written);
    QCOMPARE(int(m_app->database().Store.OriginForm), written);
    // The password is passed for the plain form too, where the read succeeds all the same, so one
    // call serves all the rows.
    auto loaded = ReadDatabase(m_path, form, "pw");
    QVERIFY(loaded);
    QCOMPARE(loaded.Value().notes.Trimmed(1, NoteField::Name), std::string_view("Alpha"));
  }

  void strongFileAsksForThePasswordAndOpens() {
    WriteEncrypted("secret", DatabaseForm::Strong);
    m_app->desktop.AnswerNextPassword("secret");
    m_app->database().LoadData();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("Alpha"));
    QCOMPARE(AskedSoFar().size(), 1u);
    QCOMPARE(AskedSoFar()[0].caption, QString("Open File ... Enter password:"));
    QCOMPARE(int(m_app->database().Store.OriginForm), int(DatabaseForm::Strong));
  }

  // Nothing of a strong file reads with a wrong password, so the question offers no
  // "Continue"; Cancel is a cancelled prompt, and the file stays as it was either way.
  void strongFileWithAWrongPasswordAsksAgainOrGivesUp_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Try Again") << int(mb::kIdTryAgain);
    QTest::newRow("Cancel") << int(mb::kIdCancel);
  }
  void strongFileWithAWrongPasswordAsksAgainOrGivesUp() {
    QFETCH(int, answer);
    WriteEncrypted("secret", DatabaseForm::Strong);
    const std::string before = ReadFileBytes(m_path);
    m_app->desktop.AnswerNextPassword("secreT");
    m_app->desktop.AnswerNextMessage(answer);
    // Only Try Again leads to a second prompt. Queued for Cancel as well, this answer would be
    // left over and fail cleanup.
    if (answer == mb::kIdTryAgain) m_app->desktop.AnswerNextPassword("secret");
    m_app->database().LoadData();
    QVERIFY(AskedSoFar()[1].text.startsWith("Wrong password?"));
    QVERIFY(!AskedSoFar()[1].text.contains("Continue"));
    QCOMPARE(AskedSoFar()[1].caption, QString("Open File"));
    // The classic form asks the same question with kCancelTryContinue; here the style has no
    // Continue button.
    QCOMPARE(AskedSoFar()[1].style, mb::kTryAgainCancel | mb::kIconQuestion);
    QCOMPARE(ReadFileBytes(m_path), before);
    if (answer == mb::kIdCancel) {
      VerifyEmptyDatabase();
      QCOMPARE(m_app->desktop.beeps(), 1);
      return;
    }
    QCOMPARE(AskedSoFar()[2].text, QString("secreT"));  // the prompt offers what was typed
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name), std::string_view("Alpha"));
  }

  void damagedStrongFileOpensNothingAndStaysAsItWas() {
    WriteEncrypted("secret", DatabaseForm::Strong);
    std::string bytes = ReadFileBytes(m_path);
    // The changed byte lies among the enciphered records, past the header. The damage therefore
    // shows only once the password has been given, and it must be reported as damage although the
    // password is right.
    bytes[bytes.size() / 2] ^= 0x01;
    WriteFileBytes(m_path, bytes);
    m_app->database().ReplaceNotes(TableOf({MakeNote("Shown before", "", "")}));
    m_app->desktop.AnswerNextPassword("secret");
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->database().LoadData();
    QVERIFY(AskedSoFar().back().text.contains("is damaged"));
    QCOMPARE(AskedSoFar().back().style, mb::kOk | mb::kIconExclamation);
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.Path() + "NoName.txt");
    QCOMPARE(ReadFileBytes(m_path), bytes);
  }

  // The password lives in guarded memory only: neither the debug trace nor the settings file
  // ever holds it, whatever was opened and saved.
  void thePasswordReachesNeitherTheTraceNorTheSettings() {
    // The digit in the password keeps the search for "tr4ce" from matching the ordinary word
    // trace.
    WriteEncrypted("tr4ce-me", DatabaseForm::Strong);
    m_app->Command(kCmdDebugTrace);
    m_app->desktop.AnswerNextFile(QString::fromStdString(m_path));
    m_app->desktop.AnswerNextPassword("tr4ce-me");
    m_app->Command(kCmdOpen);
    // With this set the save enciphers and asks for a password, which is the second one queued.
    // The password thus passes through both an open and a save while the trace is on.
    m_app->database().Store.SaveEncrypted = true;
    m_app->Command(kCmdAddNote);
    m_app->desktop.AnswerNextPassword("tr4ce-me");
    m_app->Command(kCmdSave);
    QVERIFY(ReadStrongDatabase(m_path, "tr4ce-me"));
    const QString trace = m_app->window->trace.Window()->toPlainText();
    // Shows that the trace was recording during the save; in an empty trace the missing password
    // would prove nothing. The text is copied before the window closes, and the settings file is
    // read after it.
    QVERIFY(trace.contains("SaveDataToFile"));
    QVERIFY(m_app->window->close());
    QVERIFY(!trace.contains("tr4ce"));
    const std::string settings = ReadFileBytes(SettingsFilePath(m_app->state));
    QVERIFY(settings.find("StrongEncryption= 1") != std::string::npos);
    QVERIFY(settings.find("tr4ce") == std::string::npos);
  }

  void refusedPlainSaveSaysWhichNoteAndKeepsTheFile() {
    WriteFileBytes(m_path, "old");
    // The note's text holds the line ++--;; which separates records in a plain file. Saved as
    // plain text, this one note would be read back as two records.
    m_app->database().ReplaceNotes(TableOf({MakeNote("Recipe", "", "a\r\n++--;;\r\nb")}));
    m_app->database().Store.IsDirty = true;
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QVERIFY(!m_app->database().SaveDataToFile());
    QVERIFY(m_app->database().Store.IsDirty);
    QVERIFY(AskedSoFar().back().text.contains("\"Recipe\""));
    QCOMPARE(ReadFileBytes(m_path), std::string("old"));
  }

  void failedWriteIsReportedAsAnUntrappedError() {
    // The folder "gone" does not exist, so the write fails with ENOENT, which is the 2 in the
    // expected text "Untrapped Error #2".
    m_app->database().Store.CurrentFilePath = m_app->folder.File("gone/notes.txt");
    m_app->database().Store.IsDirty = true;
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QVERIFY(!m_app->database().SaveDataToFile());
    QVERIFY(m_app->database().Store.IsDirty);
    const auto& report = AskedSoFar().back();
    QCOMPARE(report.caption, QString("Error"));
    QCOMPARE(report.style, mb::kOkCancel | mb::kIconExclamation);
    QVERIFY(report.text.startsWith("Untrapped Error #2 ("));
    QVERIFY(
        report.text.endsWith("has occurred following execution of SaveDataToFile\r\n\r\n"
                             "Press OK to continue, Cancel to terminate"));
  }

  // SetDirty does not change the flag, it makes the file button's icon follow it. Code that sets
  // IsDirty directly has to call it before the icon shows the change.
  void dirtyIndicatorFollowsIsDirty() {
    m_app->database().Store.IsDirty = true;
    m_app->database().SetDirty();
    QCOMPARE(FileButtonImage(), IconImage("xdirty"));
    m_app->database().Store.IsDirty = false;
    m_app->database().SetDirty();
    QCOMPARE(FileButtonImage(), IconImage("xclean"));
  }
};

}  // namespace vellumkit

// Supplies main, with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header, and it must come
// after the class.
QTEST_MAIN(vellumkit::DatabaseOperationsTest)
#include "database_operations_test.moc"
