/*
 * Drives an online update from the offer to the running new version, with a scripted desktop in
 * place of the user. A signed file is offered, Run() asks its questions and leaves a download
 * beside the program with RestartPending set, and RestartAfterUpdate() then swaps the files and
 * starts the result. The first test goes the whole way and looks for the new process in /proc and
 * for its instance lock. The second stops after Run() and checks what becomes of unsaved notes.
 * Answers have to be queued before Run(), in the order of the questions.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <filesystem>

#include "base/message_box_style.h"
#include "services/update_check.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "store/database_operations.h"
#include "support/notes.h"

#ifndef VELLUMKIT_PROGRAM
#error "VELLUMKIT_PROGRAM names the program that the test publishes as the new version"
#endif

// The hand-over from "Online Update" to the restart, and the restart that swaps the new
// version in and starts it.
namespace vellumkit {

using namespace std::chrono_literals;
using testing::Header;
using testing::MakeNote;
using testing::ReadFileBytes;
using testing::ScriptedAnswer;
using testing::TableOf;
using testing::TempFolder;
using testing::UpdateCheck;
using testing::WriteFileBytes;

namespace {

// Compared word for word with the texts the scripted desktop recorded, so a change of wording in
// the program has to be made here too.
constexpr const char* kAvailable = "Update available. Download and install?";
constexpr const char* kComplete = "Download complete. Install and restart?";

// The process that runs `program`, or 0 when there is none.
pid_t ProcessRunning(const std::string& program) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Process folders are named by their number; entries such as "self" or "meminfo" are passed
    // over, which also keeps std::stoi below from throwing.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this read, or its link may be unreadable. The
    // error is then swallowed and the empty path matches nothing.
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path() / "exe", gone) ==
        std::filesystem::weakly_canonical(program)) {
      return std::stoi(name);
    }
  }
  return 0;
}

// Whether another process holds the lock on `path`.
bool IsLocked(const std::string& path) {
  // flock() needs no write access, so opening for reading is enough and leaves the lock file's
  // content alone.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A lock file that is not there yet counts as not locked, so a caller that polls simply tries
  // again.
  if (fd < 0) return false;
  // LOCK_NB makes the attempt return at once instead of waiting for the holder. If the lock is
  // gained here, closing the descriptor gives it back.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

}  // namespace

class UpdateRestartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<UpdateCheck> m_check;

  UpdateCheck& Check() { return *m_check; }
  testing::ScriptedDesktop& Desktop() { return m_check->app.desktop; }

  // Offers a new version that checks out.
  void OfferSignedVersion(const std::string& program) {
    // The published file is longer than the program, as it carries a statement and a signature
    // too. Both the header and the offer therefore take the size of the published file.
    const std::string published = Check().publisher.Signed(program);
    Check().Offer(ScriptedAnswer{{Header(published.size()) + published}}, published.size());
  }

 private slots:
  void init() { m_check = std::make_unique<UpdateCheck>("vellumkit"); }
  void cleanup() {
    // An answer left over means that an expected question was not asked, which the checks in the
    // test body could miss.
    QVERIFY(Desktop().AllAnswersUsed());
    m_check.reset();
  }

  void okEndsTheWindowAndTheRestartRunsTheNewVersion() {
    // Differs from the new version in content, so the checks after the swap can tell which file
    // ended up where.
    const std::string old_version = "#!/bin/sh\n# version 1.2\n";
    WriteFileBytes(Check().program, old_version);
    ::chmod(Check().program.c_str(), 0755);
    // The real program is published here, because this test has to start it and watch it take the
    // lock.
    const std::string new_version = ReadFileBytes(VELLUMKIT_PROGRAM);
    OfferSignedVersion(new_version);
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdOk);
    Check().Run();

    QCOMPARE(Check().Told(), (QStringList{kAvailable, kComplete}));
    // Run() only prepares the restart: the flag is set, the window is closed and the settings are
    // written, but the program file is still the old one.
    QVERIFY(Check().app.state.RestartPending);
    QVERIFY(!Check().app.window->isVisible());
    QVERIFY(QFile::exists(QString::fromStdString(SettingsFilePath(Check().app.state))));

    // The running copy holds the instance until the restart lets it go.
    TempFolder runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    // Set before SingleInstance is made, so that its lock lands in this folder, and inherited by
    // the started program, which then competes for the same lock.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SingleInstance instance;
    QVERIFY(instance.IsFirstInstance());
    // Takes the instance so that it can be let go before the new version starts; otherwise the new
    // copy would find itself the second one and end.
    RestartAfterUpdate(Check().app.state, instance, Check().program);
    QCOMPARE(Desktop().asked().size(), 2u);  // no step failed

    // A plain QVERIFY keeps the bytes of a whole executable out of the failure message.
    QVERIFY(ReadFileBytes(Check().program) == new_version);
    QCOMPARE(ReadFileBytes(Check().program + ".old"), old_version);
    QVERIFY(!std::filesystem::exists(Check().download));
    // The new version runs as the first copy: it holds the instance, and it keeps running
    // where a second copy would have ended at once.
    pid_t restarted = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
          // The process number is kept for the checks below. Both conditions are needed, since a
          // process can be running before it has taken its lock.
          restarted = ProcessRunning(Check().program);
          return restarted != 0 && IsLocked(runtime.File("Vellumkit.lock"));
        },
        10000));
    QTest::qWait(500);
    QCOMPARE(ProcessRunning(Check().program), restarted);
    ::kill(restarted, SIGTERM);
    // Signal 0 sends nothing and only asks whether the process number still exists.
    QVERIFY(QTest::qWaitFor([&] { return ::kill(restarted, 0) != 0; }, 5000));
    // Tests that run later in this process must not be pointed at this test's folder.
    qunsetenv("XDG_RUNTIME_DIR");
  }

  void unsavedChangesAreKeptOrSavedBeforeTheRestart_data() {
    QTest::addColumn<int>("autoSave");
    QTest::addColumn<int>("answer");  // to "Save changes?"; 0 when not asked
    QTest::addColumn<bool>("restarts");
    QTest::addColumn<bool>("saved");
    // The two results are independent: Cancel gives neither a restart nor a file, while No
    // restarts without writing the file.
    QTest::newRow("asked, Cancel: the program runs on") << 0 << mb::kIdCancel << false << false;
    QTest::newRow("asked, Yes: saved, then restarted") << 0 << mb::kIdYes << true << true;
    QTest::newRow("asked, No: given up, then restarted") << 0 << mb::kIdNo << true << false;
    QTest::newRow("AutoSave: saved without a question") << 1 << 0 << true << true;
  }
  void unsavedChangesAreKeptOrSavedBeforeTheRestart() {
    QFETCH(int, autoSave);
    QFETCH(int, answer);
    QFETCH(bool, restarts);
    QFETCH(bool, saved);
    const std::string database = Check().app.folder.File("notes.txt");
    // The file does not exist yet, so its mere existence after Run() shows that the notes were
    // saved.
    Check().app.database().Store.CurrentFilePath = database;
    Check().app.database().ReplaceNotes(TableOf({MakeNote("Alpha", "Work", "text")}));
    Check().app.database().Store.IsDirty = true;
    Check().app.state.Settings.AutoSave = autoSave;
    OfferSignedVersion("version 1.3");
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdOk);
    // An answer queued for a question that is not asked would fail cleanup(), hence none for the
    // AutoSave row.
    if (answer) Desktop().AnswerNextMessage(answer);
    Check().Run();

    const QStringList asked = answer ? QStringList{kAvailable, kComplete, "Save changes?"}
                                     : QStringList{kAvailable, kComplete};
    QCOMPARE(Check().Told(), asked);
    QCOMPARE(Check().app.state.RestartPending, restarts);
    QCOMPARE(Check().app.window->isVisible(), !restarts);
    QCOMPARE(std::filesystem::exists(database), saved);
    // Holds in every row, also after Cancel. The download is the bare program, with the statement
    // and signature of the published file taken off.
    QCOMPARE(ReadFileBytes(Check().download), std::string("version 1.3"));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::UpdateRestartTest)
#include "update_restart_test.moc"
