/*
 * Runs Settings() in both directions between a settings file and the live window and store. Tests
 * of "get" start from an absent or hand-written file and check the window's frame and the store's
 * fields; tests of "save" change those and parse the written file with ProfileFile. Qt Test calls
 * init() and cleanup() around each test function, so a moved window or a written file does not
 * reach the next test.
 */
#include "shell/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "base/profile_file.h"
#include "support/app_fixture.h"

namespace vellumkit {

using testing::AppFixture;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class SettingsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;

 private slots:
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() { m_app.reset(); }

  void getWithoutAFilePlacesTheWindowAtItsDefaults() {
    // Moved off first, so that 300, 300 below can only come from the call.
    m_app->window->move(10, 10);
    Settings("get", m_app->state, m_app->database(), &m_app->window->placement);
    QCOMPARE(m_app->window->frameGeometry(), QRect(300, 300, 860, 400));
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.Path() + "NoName.txt");
    QVERIFY(!m_app->database().Store.SaveEncrypted);
  }

  void getReadsTheStoredPlaceAndTheStoreState() {
    WriteFileBytes(SettingsFilePath(m_app->state),
                   "[All]\nLeft= 40\nTop= 50\nWidth= 700\nHeight= 500\nFileName=/x/db.txt\n"
                   "SaveEncrypted= 1\n");
    Settings("get", m_app->state, m_app->database(), &m_app->window->placement);
    QCOMPARE(m_app->window->frameGeometry(), QRect(40, 50, 700, 500));
    QCOMPARE(m_app->database().Store.CurrentFilePath, std::string("/x/db.txt"));
    QVERIFY(m_app->database().Store.SaveEncrypted);
  }

  // The first "get" sets the width to 860, which the later checks rely on; the move then changes
  // Left from 300 to 120.
  void saveWritesThePlaceOfANormalWindowOnly() {
    Settings("get", m_app->state, m_app->database(), &m_app->window->placement);
    m_app->window->move(120, 130);
    m_app->database().Store.CurrentFilePath = "/x/other.txt";
    Settings("save", m_app->state, m_app->database(), &m_app->window->placement);
    ProfileFile file(ReadFileBytes(SettingsFilePath(m_app->state)));
    QCOMPARE(file.Get("All", "Left"), std::optional<std::string>("120"));
    QCOMPARE(file.Get("All", "FileName"), std::optional<std::string>("/x/other.txt"));

    // A maximised window has another frame, so 120 and 860 still in the file show that this save
    // kept the normal place.
    m_app->window->showMaximized();
    QVERIFY(m_app->window->isMaximized());
    Settings("save", m_app->state, m_app->database(), &m_app->window->placement);
    file = ProfileFile(ReadFileBytes(SettingsFilePath(m_app->state)));
    QCOMPARE(file.Get("All", "Left"), std::optional<std::string>("120"));
    QCOMPARE(file.Get("All", "Width"), std::optional<std::string>("860"));
  }

  // Maximised at the end, maximised again at the start; the place kept is the one it had
  // before, for when it is restored.
  void aMaximisedWindowComesBackMaximised() {
    Settings("get", m_app->state, m_app->database(), &m_app->window->placement);
    m_app->window->move(120, 130);
    Settings("save", m_app->state, m_app->database(), &m_app->window->placement);
    m_app->window->showMaximized();
    Settings("save", m_app->state, m_app->database(), &m_app->window->placement);
    const ProfileFile file(ReadFileBytes(SettingsFilePath(m_app->state)));
    QCOMPARE(file.Get("All", "Maximized"), std::optional<std::string>("1"));
    // Pins the order of the keys: Maximized comes after StrongEncryption. The check above has
    // already shown that Maximized is there, so rfind cannot pass here by returning npos for it.
    QVERIFY(file.Content().rfind("Maximized") > file.Content().rfind("StrongEncryption"));

    // Built without starting, because the file must be in place before Start() reads it.
    AppFixture again(AppFixture::kWindowOnly);
    WriteFileBytes(SettingsFilePath(again.state), file.Content());
    again.Start();
    QVERIFY(again.window->isMaximized());
    // Closing saves again while maximised, and Left must still be 120 afterwards.
    QVERIFY(again.window->close());
    const ProfileFile after(ReadFileBytes(SettingsFilePath(again.state)));
    QCOMPARE(after.Get("All", "Maximized"), std::optional<std::string>("1"));
    QCOMPARE(after.Get("All", "Left"), std::optional<std::string>("120"));
  }

  // 2147483647 is the largest 32-bit int, so adding a width to this Left would overflow. The test
  // asks only for an overlap with the screen and a width that fits it, not for an exact place.
  void aPlaceOnNoScreenComesBackOntoThePrimaryScreen() {
    WriteFileBytes(SettingsFilePath(m_app->state), "[All]\nLeft= 2147483647\nTop= 40\n");
    Settings("get", m_app->state, m_app->database(), &m_app->window->placement);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(screen.intersects(m_app->window->frameGeometry()));
    QVERIFY(m_app->window->frameGeometry().width() <= screen.width());
  }

  // Action names are case-sensitive: had "SAVE" counted as "save", the file would exist.
  void otherActionsDoNothing() {
    Settings("Get", m_app->state, m_app->database(), &m_app->window->placement);
    Settings("SAVE", m_app->state, m_app->database(), &m_app->window->placement);
    QVERIFY(!QFile::exists(QString::fromStdString(SettingsFilePath(m_app->state))));
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::SettingsTest)
#include "settings_test.moc"
