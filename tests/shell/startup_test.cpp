#include "shell/startup.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLocalSocket>
#include <QProcess>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "base/atomic_file.h"
#include "base/commands.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/profile_file.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "shell/start_watch.h"
#include "store/database_file.h"
#include "store/database_operations.h"
#include "support/app_fixture.h"
#include "support/notes.h"

#ifndef VELLUMKIT_PROGRAM
#error "VELLUMKIT_PROGRAM names the program under test"
#endif

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::TempFolder;
using testing::WriteFileBytes;

namespace {

enum Answer { kNone, kYes, kNo, kCancel };

// The bytes of address space this process holds.
rlim_t AddressSpaceInUse() {
  const QStringList fields = QString(ReadFileBytes("/proc/self/statm").c_str()).split(' ');
  return static_cast<rlim_t>(fields.value(0).toULongLong()) *
         static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// The program copied into a folder of its own, so that its settings file is the test's.
struct ProgramCopy {
  TempFolder folder;
  QString program = QString::fromStdString(folder.File("vellumkit"));
  QString runtime = QString::fromStdString(folder.File("run"));
  ProgramCopy() {
    QFile::copy(VELLUMKIT_PROGRAM, program);
    QDir().mkdir(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    return environment;
  }
  void Start(QProcess& process) const {
    process.setProcessEnvironment(Environment());
    process.start(program, {});
  }
  // Waits for the running copy's socket, while this process serves its own events.
  bool WaitForRunningCopy() const {
    return QTest::qWaitFor([&] { return QFile::exists(runtime + "/Vellumkit"); }, 10000);
  }
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;

 private slots:
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void closeDecision_data() {
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("autoSave");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("answer");        // to "Save changes?"
    QTest::addColumn<QString>("password");  // to the prompt, when it comes
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::newRow("clean: no question, no save")
        << false << 0 << false << int(kNone) << "" << true << false;
    QTest::newRow("AutoSave: silent save")
        << true << 1 << false << int(kNone) << "" << true << true;
    QTest::newRow("AutoSave encrypted: prompt, save")
        << true << 1 << true << int(kNone) << "pw" << true << true;
    QTest::newRow("AutoSave encrypted, prompt cancelled: stays")
        << true << 1 << true << int(kNone) << "" << false << false;
    QTest::newRow("asked, Yes: save") << true << 0 << false << int(kYes) << "" << true << true;
    QTest::newRow("asked, Yes, encrypted: prompt, save")
        << true << 0 << true << int(kYes) << "pw" << true << true;
    QTest::newRow("asked, Yes, prompt cancelled: stays")
        << true << 0 << true << int(kYes) << "" << false << false;
    QTest::newRow("asked, No: closes unsaved")
        << true << 0 << false << int(kNo) << "" << true << false;
    QTest::newRow("asked, Cancel: stays")
        << true << 0 << false << int(kCancel) << "" << false << false;
  }
  void closeDecision() {
    QFETCH(bool, dirty);
    QFETCH(int, autoSave);
    QFETCH(bool, encrypted);
    QFETCH(int, answer);
    QFETCH(QString, password);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    const std::string database = m_app->folder.File("notes.txt");
    m_app->database().Store.CurrentFilePath = database;
    m_app->database().ReplaceNotes(TableOf({MakeNote("Alpha", "Work", "text")}));
    m_app->database().Store.IsDirty = dirty;
    m_app->database().Store.SaveEncrypted = encrypted;
    // The notes came from a file under this password: the save asks for it once.
    m_app->database().Store.ConfirmedPassword = SecretText("pw");
    m_app->state.Settings.AutoSave = autoSave;
    const int ids[] = {0, mb::kIdYes, mb::kIdNo, mb::kIdCancel};
    if (answer != kNone) m_app->desktop.AnswerNextMessage(ids[answer]);
    const bool prompted = encrypted && dirty && answer != kNo && answer != kCancel;
    if (prompted) m_app->desktop.AnswerNextPassword(password);

    QCOMPARE(m_app->window->close(), closes);
    QCOMPARE(QFile::exists(QString::fromStdString(database)), saves);
    QCOMPARE(m_app->database().Store.IsDirty, dirty && !saves);
    if (answer != kNone) {
      const auto& asked = m_app->desktop.asked().front();
      QCOMPARE(asked.text, QString("Save changes?"));
      QCOMPARE(asked.caption, QString("Close Application"));
      QCOMPARE(asked.style, 0x2023u);
    }
    if (prompted)
      QCOMPARE(m_app->desktop.asked().back().caption, QString("Save File ... Enter password:"));
    QCOMPARE(m_app->window->StatusText().startsWith("Database saved"), false);
  }

  // A close whose save fails keeps the window open unless the user gives the changes up:
  // it neither loses them unasked nor traps the window (a read-only file with AutoSave on).
  void aFailedSaveKeepsTheWindowOpenUnlessTheChangesAreGivenUp() {
    m_app->database().Store.CurrentFilePath = m_app->folder.File("gone/notes.txt");
    m_app->database().Store.IsDirty = true;
    for (int answer : {mb::kIdNo, mb::kIdYes}) {
      m_app->desktop.AnswerNextMessage(mb::kIdOk);  // the report of the failed write
      m_app->desktop.AnswerNextMessage(answer);
      QCOMPARE(m_app->window->close(), answer == mb::kIdYes);
      const auto& asked = m_app->desktop.asked();
      QCOMPARE(asked[asked.size() - 2].caption, QString("Error"));
      QCOMPARE(asked.back().text,
               QString("The changes could not be saved. Close anyway and lose them?"));
    }
  }

  void closingWritesTheViewsStateIntoTheSettings() {
    m_app->window->controls.list->horizontalHeader()->resizeSection(0, 123);
    m_app->window->controls.searchBox->insertItem(0, "garden");
    QVERIFY(m_app->window->close());
    const ProfileFile file(ReadFileBytes(SettingsFilePath(m_app->state)));
    QCOMPARE(file.Get("All", "LastSel"), std::optional<std::string>("0"));
    QCOMPARE(file.Get("All", "wCol1"), std::optional<std::string>("123"));
    QCOMPARE(file.Get("All", "TermMRU1"), std::optional<std::string>("garden"));
    QCOMPARE(file.Get("All", "TermMRU4"), std::optional<std::string>("Quorra"));
    QCOMPARE(file.Get("All", "TermMRU5"), std::optional<std::string>(""));
  }

  void settingsSurviveARestart() {
    m_app->state.Settings.ConfirmDelete = 0;
    m_app->state.Settings.OnTop = 1;
    QVERIFY(m_app->window->close());
    const std::string written = ReadFileBytes(SettingsFilePath(m_app->state));
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    WriteFileBytes(SettingsFilePath(m_app->state), written);
    m_app->Start();
    QCOMPARE(m_app->state.Settings.ConfirmDelete, 0);
    QVERIFY(m_app->window->windowFlags() & Qt::WindowStaysOnTopHint);
  }

  // The switch as the settings file keeps it: read at the start, shown in its check mark and
  // the Encrypt button, obeyed by a save, and written back at the end.
  void strongEncryptionSwitchSurvivesARestart() {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string database = m_app->folder.File("notes.txt");
    QVERIFY(WriteDatabase(database, TableOf({MakeNote("Alpha", "Work", "t")}), DatabaseForm::Plain,
                          ""));
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + database + "\nSaveEncrypted= 1\nStrongEncryption= 0\n");
    m_app->Start();
    QVERIFY(!MenuItem(m_app->window->menus.mnuSettings, kCmdStrongEncryption)->isChecked());
    QVERIFY(m_app->window->toolButtons.value(kCmdEncrypt)->toolTip().contains("Classic"));
    m_app->desktop.AnswerNextPassword("pw");
    m_app->desktop.AnswerNextPassword("pw");  // the plain file had none: typed twice
    m_app->Command(kCmdSave);
    QCOMPARE(ProbeDatabaseFile(database).Value().form, DatabaseForm::Encrypted);
    m_app->Command(kCmdStrongEncryption);
    QVERIFY(m_app->window->close());
    const ProfileFile file(ReadFileBytes(SettingsFilePath(m_app->state)));
    QCOMPARE(file.Get("All", "StrongEncryption"), std::optional<std::string>("1"));
  }

  void encryptedDatabaseAtStartupAsksForThePassword() {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string database = m_app->folder.File("secret.txt");
    QVERIFY(WriteDatabase(database, TableOf({MakeNote("Alpha", "Work", "t")}),
                          DatabaseForm::Encrypted, "pw"));
    WriteFileBytes(SettingsFilePath(m_app->state), "[All]\nFileName=" + database + "\n");
    m_app->desktop.AnswerNextPassword("pw");
    m_app->Start();
    QCOMPARE(m_app->database().Notes.UpperBound(), 1u);
    QCOMPARE(m_app->database().Store.CurrentFilePath, database);
  }

  // The database named in the settings does not fit into memory: the program says so and
  // starts with an empty database under another name, so that no save can replace the file.
  void aDatabaseTooLargeForTheMemoryAtStartUpIsSaidSoAndKept() {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string database = m_app->folder.File("large.txt");
    NotesTable notes = NotesTable::Empty();
    for (int i = 0; i < 700; ++i) notes.Append(MakeNote("Alpha", "Work", std::string(5000, 't')));
    QVERIFY(WriteDatabase(database, notes, DatabaseForm::Plain, ""));
    const std::string before = ReadFileBytes(database);
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nFileName=" + database + "\nAutoSave= 1\n");
    // Room for a small table, not for these notes.
    m_app->state.FitsInMemory = [](std::size_t bytes) { return bytes < (2u << 20); };
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Start();
    m_app->state.FitsInMemory = FitsIntoAvailableMemory;
    QVERIFY2(m_app->desktop.asked().back().text.contains("not enough memory"),
             qPrintable(m_app->desktop.asked().back().text));
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    QVERIFY(m_app->database().Store.CurrentFilePath != database);
    QVERIFY(m_app->window->close());
    QCOMPARE(ReadFileBytes(database), before);
  }

  void cancelOnTheErrorReportEndsTheProcessWith255() {
    const pid_t child = ::fork();
    if (child == 0) {
      m_app->desktop.AnswerNextMessage(mb::kIdCancel);
      ReportUntrappedError(m_app->state, Error{ErrorKind::ReadFailed, "Cannot read", EIO});
      ::_exit(0);  // not reached when Cancel ends the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 255);

    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    ReportUntrappedError(m_app->state,
                         Error{ErrorKind::ReadFailed, "Cannot read", EIO});  // OK goes on
    QCOMPARE(m_app->desktop.asked().back().text,
             QString("Untrapped Error #5 (Cannot read)\r\nhas occurred following execution of "
                     "%1\r\n\r\nPress OK to continue, Cancel to terminate")
                 .arg(QString::fromStdString(m_app->state.LastOperation)));
  }

  // Cancel in the report ends the program, but not before the unsaved changes are saved or
  // given up as on a close: AutoSave saves them; the question's Cancel goes on instead.
  void cancelOnTheErrorReportSavesOrAsksFirst() {
    const std::string database = m_app->folder.File("notes.txt");
    m_app->database().Store.CurrentFilePath = database;
    m_app->Command(kCmdAddNote);
    const pid_t child = ::fork();
    if (child == 0) {  // AutoSave on: saved, then ended
      m_app->desktop.AnswerNextMessage(mb::kIdCancel);
      ReportUntrappedError(m_app->state, Error{ErrorKind::ReadFailed, "Cannot read", EIO});
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 255);
    auto saved = ReadPlainDatabase(database);
    QVERIFY(saved);
    QCOMPARE(saved.Value().UpperBound(), 1u);

    m_app->state.Settings.AutoSave = 0;
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);  // the report
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);  // "Save changes?"
    ReportUntrappedError(m_app->state, Error{ErrorKind::ReadFailed, "Cannot read", EIO});
    QCOMPARE(m_app->desktop.asked().back().text, QString("Save changes?"));
    QVERIFY(m_app->database().Store.IsDirty);  // still running, the changes still here
  }

  // After a save that failed (here on a full disk), Cancel in the report first says that the
  // unsaved changes will be lost: No goes back to them, to free space or save elsewhere; Yes
  // ends the program with 255. Either way no second save is tried, and the file stays.
  void cancelOnTheReportOfAFailedSaveSaysTheChangesWillBeLost() {
    const std::string database = m_app->folder.File("notes.txt");
    QVERIFY(WriteDatabase(database, TableOf({MakeNote("Kept", "", "")}), DatabaseForm::Plain, ""));
    m_app->database().SetCurrentFilePath(database);
    QVERIFY(m_app->database().LoadData());
    const std::string before = ReadFileBytes(database);
    m_app->Command(kCmdAddNote);
    m_app->state.FileCalls.write = [](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        m_app->desktop.AnswerNextMessage(mb::kIdCancel);  // the report
        m_app->desktop.AnswerNextMessage(mb::kIdYes);     // lose the changes
        m_app->Command(kCmdSave);
      } catch (...) {  // a question nobody answers
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 255);

    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    m_app->desktop.AnswerNextMessage(mb::kIdNo);  // back to the notes
    m_app->Command(kCmdSave);
    m_app->state.FileCalls = SystemFileCalls();
    const auto& asked = m_app->desktop.asked();
    QCOMPARE(asked.size(), std::size_t{2});
    QVERIFY(asked[0].text.startsWith("Untrapped Error #28 ("));
    QVERIFY2(asked[1].text.contains("will be lost"), qPrintable(asked[1].text));
    QCOMPARE(asked[1].style, mb::kYesNo | mb::kIconExclamation | mb::kDefaultButton2);
    QVERIFY(m_app->database().Store.IsDirty);
    QCOMPARE(ReadFileBytes(database), before);
    m_app->Command(kCmdSave);  // the disk has room again
    QVERIFY(!m_app->database().Store.IsDirty);
  }

  void secondCopyRaisesTheFirstAndEnds() {
    ProgramCopy copy;
    qputenv("XDG_RUNTIME_DIR", copy.runtime.toUtf8());
    SingleInstance instance;
    QVERIFY(instance.IsFirstInstance());  // this test plays the running copy
    MainWindow& window = *m_app->window;
    instance.OnActivate([&window] {
      window.showNormal();
      window.raise();
    });
    m_app->window->showMinimized();
    const QString settings = QFileInfo(copy.program).absolutePath() + "/vellumkit.ini";
    WriteFileBytes(settings.toStdString(), "[All]\nLeft= 5\n");
    const QDateTime written = QFileInfo(settings).lastModified();

    QProcess second;
    copy.Start(second);
    QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!m_app->window->isMinimized());
    QCOMPARE(ReadFileBytes(settings.toStdString()), std::string("[All]\nLeft= 5\n"));
    QCOMPARE(QFileInfo(settings).lastModified(), written);
    QVERIFY(!QFile::exists(QFileInfo(copy.program).absolutePath() + "/NoName.txt"));
    instance.Release();
    qunsetenv("XDG_RUNTIME_DIR");
  }

  // Only a lock that another copy holds means that one runs. A lock that cannot be taken at
  // all (a folder or a dangling link in its place, a file this user may not write) is no
  // copy: it is said on standard error and in a box, and the program ends with status 1.
  void aLockThatCannotBeTakenIsSaidAndNotTakenForAnotherCopy_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a folder") << "folder"
                              << "is a folder";
    QTest::newRow("a dangling link") << "link"
                                     << "is a link";
    if (::geteuid() != 0) {  // the system lets root write any file
      QTest::newRow("a file this user may not write") << "read-only"
                                                      << "Permission denied";
    }
  }
  void aLockThatCannotBeTakenIsSaidAndNotTakenForAnotherCopy() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    ProgramCopy copy;
    const std::string lock = copy.runtime.toStdString() + "/Vellumkit.lock";
    if (kind == "folder") {
      QDir().mkdir(QString::fromStdString(lock));
    } else if (kind == "link") {
      QFile::link(copy.runtime + "/nowhere", QString::fromStdString(lock));
    } else {
      WriteFileBytes(lock, "");
      ::chmod(lock.c_str(), 0400);
    }
    qputenv("XDG_RUNTIME_DIR", copy.runtime.toUtf8());
    SingleInstance instance;
    QVERIFY(!instance.IsFirstInstance());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString problem = QString::fromStdString(instance.Problem());
    QVERIFY2(problem.contains(QString::fromStdString(lock)) && problem.contains(said),
             qPrintable(problem));

    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QCOMPARE(RefuseToStart(m_app->state, instance.Problem()), 1);
    QCOMPARE(m_app->desktop.asked().back().text, problem);
    QCOMPARE(m_app->desktop.asked().back().style, mb::kOk | mb::kIconError);

    // The program itself says it on standard error and shows the box, where the desktop
    // stage answers it; it neither ends silently nor touches the settings or a database.
    QProcess program;
    copy.Start(program);
    QString stderr_text;
    QVERIFY(QTest::qWaitFor(
        [&] {
          stderr_text += program.readAllStandardError();
          return stderr_text.contains(QString::fromStdString(lock)) ||
                 program.state() == QProcess::NotRunning;
        },
        10000));
    QVERIFY2(stderr_text.startsWith("vellumkit: ") && stderr_text.contains(said),
             qPrintable(stderr_text));
    QVERIFY(!program.waitForFinished(500));  // the box waits for its answer
    program.kill();
    program.waitForFinished(5000);
    QVERIFY(!QFile::exists(QFileInfo(copy.program).absolutePath() + "/vellumkit.ini"));
  }

  // While the program starts, a thread that the system refuses (here one that asks for far
  // more stack than there is memory) ends it with status 1 and a word on standard error,
  // instead of leaving it waiting for that thread; once the start is complete, it does not.
  void aThreadRefusedDuringTheStartEndsItWithStatusOne() {
    for (const bool complete : {false, true}) {
      int pipe_ends[2];
      QCOMPARE(::pipe(pipe_ends), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::dup2(pipe_ends[1], STDERR_FILENO);
        WatchTheStart();
        if (complete) StartIsComplete();
        const rlimit limit{AddressSpaceInUse() + (64u << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        QThread thread;
        thread.setStackSize(1u << 30);
        thread.start();
        ::_exit(thread.isRunning() ? 0 : 2);
      }
      ::close(pipe_ends[1]);
      int status = 0;
      QCOMPARE(::waitpid(child, &status, 0), child);
      char said[1000] = {};
      (void)!::read(pipe_ends[0], said, sizeof said - 1);
      ::close(pipe_ends[0]);
      QVERIFY(WIFEXITED(status));
      if (complete) {
        QCOMPARE(WEXITSTATUS(status), 2);  // the thread did not start, and the program goes on
        continue;
      }
      QCOMPARE(WEXITSTATUS(status), 1);
      QVERIFY2(QString(said).startsWith("vellumkit: Vellumkit cannot start: QThread::start:"),
               said);
    }
  }

  // Under a tight limit of memory (where a thread could not be made) the program used to wait
  // for that thread without end, its window unpainted. Now it either starts, its event loop
  // answering a second copy, or it says on standard error that it cannot, and ends with
  // status 1; within seconds either way, and it writes nothing.
  void underATightMemoryLimitTheProgramStartsOrSaysWhyNot() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#endif
    ProgramCopy copy;
    QProcess program;
    program.setProcessEnvironment(copy.Environment());
    program.start("/bin/sh", {"-c", "ulimit -v 100000 && exec \"$0\"", copy.program});
    QVERIFY(program.waitForStarted(5000));
    // A copy that runs answers "activate" and hangs up; one that waits forever never does.
    bool answered = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          if (program.state() == QProcess::NotRunning) return true;
          QLocalSocket socket;
          socket.connectToServer(copy.runtime + "/Vellumkit");
          if (!socket.waitForConnected(200)) return false;
          socket.write("activate\n");
          answered = socket.waitForDisconnected(2000);
          return answered;
        },
        20000));
    const QDir folder = QFileInfo(copy.program).absoluteDir();
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"vellumkit"});
    if (answered) {
      program.kill();
      program.waitForFinished(5000);
      return;
    }
    const QString said = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(said.contains("vellumkit: Vellumkit cannot start"), qPrintable(said));
  }

  void aSettingsFileTooLargeToReadIsToldOnStandardError() {
    ProgramCopy copy;
    const QString settings = QFileInfo(copy.program).absolutePath() + "/vellumkit.ini";
    WriteFileBytes(settings.toStdString(), "[All]\n" + std::string(17 << 20, ';'));
    QProcess program;
    copy.Start(program);
    QString said;
    QVERIFY(QTest::qWaitFor(
        [&] {
          said += program.readAllStandardError();
          return said.contains("default settings");
        },
        10000));
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    QVERIFY2(said.startsWith("vellumkit: ") && said.contains("larger than 16 MB"),
             qPrintable(said));
  }

  void copyThatCrashedDoesNotBlockTheNextStart() {
    ProgramCopy copy;
    QProcess crashed;
    copy.Start(crashed);
    QVERIFY(copy.WaitForRunningCopy());
    crashed.kill();  // SIGKILL: no clean-up at all
    QVERIFY(crashed.waitForFinished(5000));

    QProcess next;
    copy.Start(next);
    QVERIFY(!next.waitForFinished(1500));  // it runs as the first copy, not a second one
    next.kill();
    next.waitForFinished(5000);
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::StartupTest)
#include "startup_test.moc"
