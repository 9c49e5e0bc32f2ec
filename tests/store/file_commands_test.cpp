/*
 * Runs the main window's file commands (open, save, new, back up, reload, sample data, history)
 * against real files in the fixture's folder. A scripted desktop takes the place of the user: a
 * test queues the answers first, then runs a command, then checks the prompts that were recorded,
 * the files on disk and the database state. The application object in m_app is built anew for each
 * test and each data row, so nothing carries over between them. An answer that no prompt used
 * fails the test in cleanup, which is why answers are queued only for prompts that a row really
 * raises.
 */
#include "store/file_commands.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <set>

#include "base/commands.h"
#include "base/message_box_style.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "store/database_file.h"
#include "store/database_operations.h"
#include "store/file_history.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/save_leftovers.h"
#include "support/strong_file.h"
#include "views/category_tree_model.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::KillSaveHalfway;
using testing::MakeNote;
using testing::NearMissFiles;
using testing::ReadFileBytes;
using testing::TableOf;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name and "_data" at its end. The helpers above the slots are ordinary methods and are not run by
// themselves.
class FileCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  // Writes a plain file with a single note, which is record 1, and returns its path. The note is
  // stored out of view, so a test that finds it in view after a load knows that the load changed
  // that. QVERIFY returns without a value and cannot be used in a function that returns a string,
  // hence qFatal.
  std::string Database(const char* name, const char* note) {
    const std::string path = m_app->folder.File(name);
    NotesTable table = TableOf({MakeNote(note, "Cat", "text")});
    table.Assign(1, NoteField::InView, "-");  // saved out of view
    if (!WriteDatabase(path, table, DatabaseForm::Plain, "")) qFatal("cannot write %s", name);
    return path;
  }
  // Lists what stands below "Back Up" in the File menu, with "-" for a separator. Entries are
  // given by the path in their data and not by their text, which is altered for display. No
  // history at all gives an empty list, without even the separator.
  QStringList HistoryMenu() {
    QStringList entries;
    const QList<QAction*> items = m_app->window->menus.mnuFile->actions();
    // The history follows the menu's own items, the last of which is "Back Up".
    const QAction* back_up = MenuItem(m_app->window->menus.mnuFile, kCmdBackUp);
    for (qsizetype i = items.indexOf(back_up) + 1; i < items.size(); ++i)
      entries << (items[i]->isSeparator() ? "-" : items[i]->data().toString());
    return entries;
  }
  // The latest prompt of whatever kind: file, password or message. Call it only after something
  // was asked, since an empty record has no last entry.
  const testing::ScriptedDesktop::Asked& LastAsked() { return m_app->desktop.asked().back(); }
  // Walks back over file and password prompts to the latest message, or gives null if there was
  // none. Tests need it where a message leads on to a file prompt, which is then the last thing
  // asked.
  const testing::ScriptedDesktop::Asked* LastMessageAsked() {
    const auto& asked = m_app->desktop.asked();
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
      if (it->kind == testing::ScriptedDesktop::Asked::kMessage) return &*it;
    }
    return nullptr;
  }
  QString LastMessage() { return LastMessageAsked() ? LastMessageAsked()->text : QString(); }
  // Reads record 1, the first note, as index 0 is the placeholder. A table with no notes has no
  // such record, so use it only where a note is expected.
  std::string CurrentName() {
    return std::string(m_app->database().Notes.Trimmed(1, NoteField::Name));
  }

 private slots:
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() {
    // An answer left over means that a prompt the test counted on never came, even if every other
    // check passed.
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  void openShowsEveryNoteAndPutsTheFileFirst() {
    const std::string a = Database("a.txt", "A"), b = Database("b.txt", "B"),
                      c = Database("c.txt", "C"), d = Database("d.txt", "D");
    // Opening c moves it from third place to the front and keeps the others in order: a, b, c, d,
    // gone becomes c, a, b, d, gone. The missing file keeps its place in the settings, though the
    // menu leaves it out.
    m_app->state.Settings.FileMRU = {a, b, c, d, m_app->folder.File("gone.txt")};
    m_app->desktop.AnswerNextFile(QString::fromStdString(c));
    m_app->Command(kCmdOpen);
    QCOMPARE(LastAsked().caption, QString("Open Database"));
    QCOMPARE(LastAsked().text, QString("Text (*.txt)"));
    // The dialog starts from the current path, which in a fresh fixture is NoName.txt in its
    // folder.
    QCOMPARE(LastAsked().start, QString::fromStdString(m_app->folder.File("NoName.txt")));
    QCOMPARE(m_app->database().Store.CurrentFilePath, c);
    QCOMPARE(CurrentName(), std::string("C"));
    QVERIFY(m_app->database().Notes.IsInView(1));  // View All
    QVERIFY(!m_app->database().Store.IsDirty);
    QCOMPARE(m_app->state.Settings.FileMRU,
             (FileHistory{c, a, b, d, m_app->folder.File("gone.txt")}));
    QVERIFY(m_app->window->windowTitle().endsWith("         c.txt"));
    // Only entries whose files exist are shown.
    QCOMPARE(HistoryMenu(), (QStringList{"-", QString::fromStdString(c), QString::fromStdString(a),
                                         QString::fromStdString(b), QString::fromStdString(d)}));
    // The history entries open their files.
    m_app->Command(kCmdFileHistory1 + 2);
    // The menu now reads c, a, b, d, so an offset of 2 from the first history command means b.
    QCOMPARE(m_app->database().Store.CurrentFilePath, b);
  }

  // The second save finds its file already at the front of the history and must neither add it
  // again nor push another entry out.
  void savingTwiceLeavesTheHistoryAsAfterTheFirst() {
    m_app->Command(kCmdSave);
    const FileHistory once = m_app->state.Settings.FileMRU;
    m_app->Command(kCmdSave);
    QCOMPARE(m_app->state.Settings.FileMRU, once);
    QCOMPARE(once[0], m_app->folder.File("NoName.txt"));  // New-like start, then Save
    QVERIFY(fs::exists(m_app->folder.File("NoName.txt")));
  }

  void aVanishedLatestFileHidesTheWholeHistory() {
    const std::string a = Database("a.txt", "A");
    // The current file does not exist, and rebuilding the history puts it first. The menu then
    // stays empty although a.txt is there, unlike a missing file further down, which is merely
    // left out.
    m_app->state.Settings.FileMRU = {"", a, "", "", ""};
    m_app->database().Store.CurrentFilePath = m_app->folder.File("deleted.txt");
    m_app->window->files->BuildFileHistory();
    QCOMPARE(HistoryMenu(), QStringList());
    m_app->Command(kCmdClearFileHistory);
    // After clearing, the rebuild has one path to work with, the current one. It exists this time,
    // so the separator and the entry come back.
    m_app->database().Store.CurrentFilePath = a;
    m_app->window->files->BuildFileHistory();
    QCOMPARE(m_app->state.Settings.FileMRU, (FileHistory{a, "", "", "", ""}));
    QCOMPARE(HistoryMenu(), (QStringList{"-", QString::fromStdString(a)}));
  }

  // The history command words its question differently from Open and New, yet shares its caption
  // with Open.
  void unsavedChangesAreAskedAboutOrSaved_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Open") << int(kCmdOpen) << "Current file changed. Save changes?"
                          << "Open Database";
    QTest::newRow("New") << int(kCmdNewDatabase) << "Current file changed. Save changes?"
                         << "New Database";
    QTest::newRow("history") << int(kCmdFileHistory1) << "Current file has changes. Save changes?"
                             << "Open Database";
  }
  void unsavedChangesAreAskedAboutOrSaved() {
    QFETCH(int, command);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    const std::string other = Database("other.txt", "Other");
    m_app->database().Store.CurrentFilePath = other;
    // The history is built while other.txt is the current file, which makes it the first entry and
    // so the target of the history command. Only then do the notes and the path change to
    // mine.txt; the other way round, the history row would reopen the file being edited.
    m_app->window->files->BuildFileHistory();
    m_app->database().ReplaceNotes(TableOf({MakeNote("Mine", "", "")}));
    m_app->database().Store.CurrentFilePath = m_app->folder.File("mine.txt");
    m_app->database().Store.IsDirty = true;
    m_app->state.Settings.AutoSave = 0;
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);  // Cancel abandons the command
    m_app->Command(command);
    QCOMPARE(LastAsked().text, text);
    QCOMPARE(LastAsked().caption, caption);
    QCOMPARE(LastAsked().style, 0x2023u);
    // Cancel has to leave both the notes and the dirty mark alone, or the next save or close would
    // treat lost work as done.
    QCOMPARE(CurrentName(), std::string("Mine"));
    QVERIFY(m_app->database().Store.IsDirty);

    m_app->state.Settings.AutoSave = 1;  // saved without a question
    // Only Open asks for a file. An answer queued for the other two commands would stay unused and
    // fail cleanup.
    if (command == kCmdOpen) m_app->desktop.AnswerNextFile(QString::fromStdString(other));
    m_app->Command(command);
    // mine.txt did not exist before, so its presence shows that the old notes were written before
    // the command moved on. The dirty mark is clear because the command then went through.
    QVERIFY(fs::exists(m_app->folder.File("mine.txt")));
    QVERIFY(!m_app->database().Store.IsDirty);
  }

  // New saves the changed notes first, and an encrypted save needs a password. If a cancelled
  // prompt stopped only the save and not New, the unsaved notes would be gone.
  void encryptedSaveInTheStepAsksForThePassword() {
    m_app->database().Store.IsDirty = true;
    m_app->database().Store.SaveEncrypted = true;
    m_app->desktop.AnswerNextPassword("");  // cancelled: the whole command ends
    m_app->Command(kCmdNewDatabase);
    QCOMPARE(LastAsked().caption, QString("Save File ... Enter password:"));
    QVERIFY(m_app->database().Store.IsDirty);
  }

  void saveReportsTheMomentOfTheClock() {
    m_app->Command(kCmdSave);
    // The fixture's clock stands still, so the text can be compared whole. The status bar puts the
    // year last, whereas backup names start with it.
    QCOMPARE(m_app->window->StatusText(), QString("Database saved ... 02-03-2013  09:05:07"));
  }

  void historyEntriesKeepTheirPathsWhateverTheNames() {
    const std::string rd = Database("R&D notes.txt", "RD");
    m_app->database().Store.CurrentFilePath = rd;
    // Building the history while the file is current is what enters it there. The later change of
    // the current path does not rebuild the menu, so the first entry still leads to this file.
    m_app->window->files->BuildFileHistory();
    QCOMPARE(HistoryMenu(), (QStringList{"-", QString::fromStdString(rd)}));
    // The one history entry is also the last action of the menu. Qt takes a single "&" in a menu
    // text as the mark of a shortcut letter, so the text has to double it, while the data keeps
    // the real path.
    const QAction* entry = m_app->window->menus.mnuFile->actions().back();
    QVERIFY(entry->text().endsWith("/R&&D notes.txt"));  // shown with the "&" as written
    m_app->database().Store.CurrentFilePath = Database("other.txt", "Other");
    m_app->Command(kCmdFileHistory1);
    QCOMPARE(m_app->database().Store.CurrentFilePath, rd);
    QCOMPARE(CurrentName(), std::string("RD"));
  }

  void theTitleNamesTheFileTheProgramWrites() {
    // The old fixture is dropped before the new one is made. With the assignment alone, the new
    // one would be built while the old one was still alive.
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    const std::string secret = m_app->folder.File("secret.txt");
    QVERIFY(WriteDatabase(secret, TableOf({MakeNote("S", "", "")}), DatabaseForm::Encrypted, "k"));
    // The settings file and the password answer both have to be in place before Start(), which
    // reads the file name from the settings and asks for the password at once.
    WriteFileBytes(SettingsFilePath(m_app->state), "[All]\nFileName=" + secret + "\n");
    m_app->desktop.AnswerNextPassword("");  // the prompt cancelled: an empty database
    m_app->Start();
    // With the prompt cancelled the notes did not come from secret.txt. The path and the title
    // both turn to NoName.txt, so that a later save does not aim at the encrypted file.
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.File("NoName.txt"));
    QVERIFY(m_app->window->windowTitle().endsWith("         NoName.txt"));
  }

  // A save replaces a file without asking only when the notes came from it or were last
  // saved to it; after New, a damaged file or a cancelled password they came from none.
  void aSaveAsksBeforeReplacingAFileTheNotesDidNotComeFrom_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Replace") << int(mb::kIdSaveHere) << true;
    QTest::newRow("Save As...") << int(mb::kIdSaveAs) << false;
    QTest::newRow("Cancel writes nothing") << int(mb::kIdCancel) << false;
  }
  void aSaveAsksBeforeReplacingAFileTheNotesDidNotComeFrom() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    // NoName.txt is both the path the application starts with and a file now on disk, but the
    // notes in memory were never read from it. That is the case that calls for a question.
    const std::string first_run = Database("NoName.txt", "First run's note");
    const std::string before = ReadFileBytes(first_run);
    m_app->Command(kCmdAddNote);
    m_app->desktop.AnswerNextMessage(answer);
    const std::string elsewhere = m_app->folder.File("elsewhere.txt");
    if (answer == mb::kIdSaveAs) m_app->desktop.AnswerNextFile(QString::fromStdString(elsewhere));
    m_app->Command(kCmdSave);
    QCOMPARE(m_app->desktop.asked()[0].text,
             QString::fromStdString(first_run + " already exists. Replace it?"));
    QCOMPARE(m_app->desktop.asked()[0].style, mb::kReplaceSaveAsCancel | mb::kIconExclamation);
    // Replace changes the file, while Save As and Cancel leave it byte for byte. Save As alone
    // creates the other file, and Cancel alone leaves the notes dirty.
    QCOMPARE(ReadFileBytes(first_run) != before, replaced);
    QCOMPARE(fs::exists(elsewhere), answer == mb::kIdSaveAs);
    QCOMPARE(m_app->database().Store.IsDirty, answer == mb::kIdCancel);
    if (answer == mb::kIdCancel) return;
    // The notes now belong to the file they were saved to: the next save asks nothing.
    m_app->Command(kCmdAddNote);
    m_app->Command(kCmdSave);
    // Counted over the whole test: Save As took a message and a file prompt, Replace the message
    // alone. The second save must add nothing to either number.
    QCOMPARE(m_app->desktop.asked().size(), std::size_t{answer == mb::kIdSaveAs ? 2u : 1u});
  }

  void closingWithAutoSaveAsksTooAndCancelKeepsTheWindowOpen() {
    const std::string first_run = Database("NoName.txt", "First run's note");
    const std::string before = ReadFileBytes(first_run);
    m_app->Command(kCmdAddNote);
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    // Closing saves the changed note by itself, which raises the same question as the command.
    // Cancel makes close() return false, so the window stays with its notes unsaved.
    QVERIFY(!m_app->window->close());
    QCOMPARE(m_app->desktop.asked().back().text,
             QString::fromStdString(first_run + " already exists. Replace it?"));
    QCOMPARE(ReadFileBytes(first_run), before);
    QVERIFY(m_app->database().Store.IsDirty);
  }

  // The form a save writes follows the Encrypt switch, but notes that came from an encrypted
  // file are not written in the clear without a question.
  void aDatabaseOpenedEncryptedIsNotSavedInTheClearUnasked_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opened");
    // Both encrypted forms go through the same three answers, which makes six rows. The form
    // travels as an int, the type of its column, and is cast back in the test.
    for (const auto& [form, name] : {std::pair{DatabaseForm::Encrypted, "classic"},
                                     std::pair{DatabaseForm::Strong, "strong"}}) {
      const auto row = [&](const char* what) { return QByteArray(name) + ", " + what; };
      QTest::newRow(row("Yes: plain")) << int(mb::kIdYes) << int(form);
      QTest::newRow(row("No: encrypted with the password")) << int(mb::kIdNo) << int(form);
      QTest::newRow(row("Cancel: nothing written")) << int(mb::kIdCancel) << int(form);
    }
  }
  void aDatabaseOpenedEncryptedIsNotSavedInTheClearUnasked() {
    QFETCH(int, answer);
    QFETCH(int, opened);
    const std::string secret = m_app->folder.File("secret.txt");
    QVERIFY(WriteDatabase(secret, TableOf({MakeNote("S", "", "")}),
                          static_cast<DatabaseForm>(opened), "k"));
    const std::string before = ReadFileBytes(secret);
    m_app->desktop.AnswerNextFile(QString::fromStdString(secret));
    m_app->desktop.AnswerNextPassword("k");
    m_app->Command(kCmdOpen);
    // Loading an encrypted file does not turn the Encrypt switch on. A save would therefore write
    // plain text, and that is what the question guards.
    QVERIFY(!m_app->database().Store.SaveEncrypted);  // the switch is up
    m_app->desktop.AnswerNextMessage(answer);
    m_app->Command(kCmdSave);
    QCOMPARE(LastAsked().text,
             QString::fromStdString(secret + " was opened encrypted. Save it as plain text?"));
    // The form is probed from the file itself and without a password, so the check does not depend
    // on what the application believes it wrote.
    auto info = ProbeDatabaseFile(secret);
    QVERIFY(info);
    if (answer == mb::kIdCancel) {
      QCOMPARE(ReadFileBytes(secret), before);
      return;
    }
    const bool encrypted = answer == mb::kIdNo;
    // Encrypted means in the form the Strong Encryption switch chooses: strong by default.
    QCOMPARE(info.Value().form, encrypted ? DatabaseForm::Strong : DatabaseForm::Plain);
    // Answering No also turns the switch on, in the state and on the tool button. No password
    // answer was queued for this save: it uses the "k" given when the file was opened.
    QCOMPARE(m_app->database().Store.SaveEncrypted, encrypted);
    QCOMPARE(m_app->window->toolButtons.value(kCmdEncrypt)->isChecked(), encrypted);
    if (encrypted) QVERIFY(ReadStrongDatabase(secret, "k"));
  }

  // A password the notes were not opened with is typed twice, and again while the two
  // entries differ; the password they came with is typed once. A cancelled prompt, first or
  // second, writes nothing and keeps the password.
  void aNewPasswordIsTypedTwice_data() {
    QTest::addColumn<QString>("openedWith");  // empty: a plain file
    QTest::addColumn<QStringList>("typed");   // each prompt's answer, "" cancels
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("savedWith");  // empty: nothing written
    const QString enter = "Save File ... Enter password:";
    const QString repeat = "Save File ... Repeat password:";
    // Each row lists its prompts in full, so one too many or too few fails. After a mismatch the
    // typing starts over from the first prompt: "new" and "nwe" are dropped, and both entries are
    // asked for again.
    QTest::newRow("first encrypted save")
        << "" << QStringList{"new", "new"} << QStringList{enter, repeat} << "new";
    QTest::newRow("a mismatch asks again") << "" << QStringList{"new", "nwe", "new", "new"}
                                           << QStringList{enter, repeat, enter, repeat} << "new";
    QTest::newRow("repeat cancelled")
        << "" << QStringList{"new", ""} << QStringList{enter, repeat} << "";
    QTest::newRow("first prompt cancelled") << "" << QStringList{""} << QStringList{enter} << "";
    QTest::newRow("the password it was opened with")
        << "k" << QStringList{"k"} << QStringList{enter} << "k";
    QTest::newRow("a changed password")
        << "k" << QStringList{"x", "x"} << QStringList{enter, repeat} << "x";
  }
  void aNewPasswordIsTypedTwice() {
    QFETCH(QString, openedWith);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, prompts);
    QFETCH(QString, savedWith);
    const QString repeat = "Save File ... Repeat password:";  // which starts empty
    const std::string path = m_app->folder.File("notes.txt");
    // An empty openedWith stands for a plain file, which also means that no password prompt comes
    // up on opening.
    const DatabaseForm form = openedWith.isEmpty() ? DatabaseForm::Plain : DatabaseForm::Strong;
    QVERIFY(WriteDatabase(path, TableOf({MakeNote("N", "", "")}), form, openedWith.toStdString()));
    const std::string before = ReadFileBytes(path);
    m_app->desktop.AnswerNextFile(QString::fromStdString(path));
    if (!openedWith.isEmpty()) m_app->desktop.AnswerNextPassword(openedWith);
    m_app->Command(kCmdOpen);
    m_app->Command(kCmdEncrypt);  // a load leaves the switch off
    m_app->Command(kCmdAddNote);
    // Prompts raised by opening the file are left out of the comparison: one for a plain file, two
    // for an encrypted one.
    const std::size_t asked_before = m_app->desktop.asked().size();
    for (const QString& entry : typed) m_app->desktop.AnswerNextPassword(entry);
    m_app->Command(kCmdSave);
    QStringList asked;
    for (std::size_t i = asked_before; i < m_app->desktop.asked().size(); ++i)
      asked << m_app->desktop.asked()[i].caption;
    QCOMPARE(asked, prompts);
    // For a password prompt the recorded text is what the field starts with. A repeat field that
    // was already filled in could be confirmed without typing, and would prove nothing.
    if (prompts.back() == repeat) QCOMPARE(m_app->desktop.asked().back().text, QString());
    // A reference, not a copy, so the last check below sees the state after the second save.
    const StoreState& store = m_app->database().Store;
    if (savedWith.isEmpty()) {
      QCOMPARE(ReadFileBytes(path), before);
      QVERIFY(store.IsDirty);
      // The password from opening must survive a cancelled change. If the new one were kept, the
      // next save would take it for the known password and ask for it only once.
      QCOMPARE(QString::fromStdString(std::string(store.Password.View())), openedWith);
      return;
    }
    QVERIFY(ReadStrongDatabase(path, savedWith.toStdString()));
    // Saved under it, the password is now the one the file goes with: typed once.
    m_app->Command(kCmdAddNote);
    // One answer for one prompt: a repeat prompt here would find nothing queued for it.
    m_app->desktop.AnswerNextPassword(savedWith);
    m_app->Command(kCmdSave);
    QVERIFY(m_app->desktop.AllAnswersUsed());
    QVERIFY(!store.IsDirty);
  }

  // Saved as another file, the question names both: where the notes came from and where the
  // plain text would go.
  void aSaveAsOfNotesOpenedEncryptedNamesBothFiles() {
    const std::string secret = m_app->folder.File("secret.txt");
    QVERIFY(WriteDatabase(secret, TableOf({MakeNote("S", "", "")}), DatabaseForm::Encrypted, "k"));
    m_app->desktop.AnswerNextFile(QString::fromStdString(secret));
    m_app->desktop.AnswerNextPassword("k");
    m_app->Command(kCmdOpen);
    const std::string copy = m_app->folder.File("copy.txt");
    // The answers are queued in the order the command asks: first the target file, then whether
    // plain text may go there.
    m_app->desktop.AnswerNextFile(QString::fromStdString(copy));
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    m_app->Command(kCmdSaveAs);
    QCOMPARE(LastAsked().text,
             QString::fromStdString("The notes were opened from the encrypted " + secret +
                                    ". Save them as plain text in " + copy + "?"));
    QVERIFY(!fs::exists(copy));
    // Cancelling leaves the notes tied to the file they came from, so a later plain Save still
    // aims at secret.txt and not at the copy.
    QCOMPARE(m_app->database().Store.CurrentFilePath, secret);
  }

  // A file turned from one cipher to the other by a save (a classic file saved while the
  // switch is on, the usual road), or from the first version of the strong form to the
  // current one, says so once in the status bar; saves that keep its form, or that only
  // switch Encrypt on or off, do not.
  void theFirstSaveThatChangesTheCipherSaysSo_data() {
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("strong");
    QTest::addColumn<QString>("note");
    const QString saved = "Database saved ... 02-03-2013  09:05:07";
    const QString to_strong =
        saved +
        ". secret.txt now uses strong encryption; versions of Vellumkit without it cannot open it.";
    const QString to_classic =
        saved + ". secret.txt now uses the classic cipher, which protects it only weakly.";
    // The version counts only for rows that open the strong form; in the others the 1 has no
    // effect. From plain to strong no cipher is replaced, so that row expects the bare saved text.
    QTest::newRow("classic to strong") << int(DatabaseForm::Encrypted) << 1 << 1 << to_strong;
    QTest::newRow("strong to classic") << int(DatabaseForm::Strong) << 2 << 0 << to_classic;
    QTest::newRow("strong kept") << int(DatabaseForm::Strong) << 2 << 1 << saved;
    QTest::newRow("plain to strong") << int(DatabaseForm::Plain) << 1 << 1 << saved;
    QTest::newRow("strong of version 1 to version 2")
        << int(DatabaseForm::Strong) << 1 << 1
        << saved +
               ". secret.txt now uses version 2 of strong encryption; versions of Vellumkit that "
               "know only version 1 cannot open it.";
    QTest::newRow("strong of version 1 to classic")
        << int(DatabaseForm::Strong) << 1 << 0 << to_classic;
  }
  void theFirstSaveThatChangesTheCipherSaysSo() {
    QFETCH(int, opened);
    QFETCH(int, version);
    QFETCH(int, strong);
    QFETCH(QString, note);
    const std::string secret = m_app->folder.File("secret.txt");
    const auto form = static_cast<DatabaseForm>(opened);
    const NotesTable table = TableOf({MakeNote("S", "", "")});
    // WriteDatabase writes the strong form in its current version, so a file of version 1 has to
    // be put together from a derived key. The derivation runs with the least limits.
    if (form == DatabaseForm::Strong && version == 1) {
      auto key = StrongKey::Derive("k", {kStrongLeastLimits, {1}});
      QVERIFY(key);
      WriteFileBytes(secret, testing::Version1File(table, key.Value()));
    } else {
      QVERIFY(WriteDatabase(secret, table, form, "k"));
    }
    // This setting decides which cipher the save below writes, whatever form the file was opened
    // in. Combined with Encrypt switched on, it brings about the change that each row describes.
    m_app->state.Settings.StrongEncryption = strong;
    m_app->desktop.AnswerNextFile(QString::fromStdString(secret));
    if (IsEncrypted(form)) m_app->desktop.AnswerNextPassword("k");
    m_app->Command(kCmdOpen);
    m_app->Command(kCmdEncrypt);  // a load leaves the switch as it was: off
    m_app->desktop.AnswerNextPassword("k");
    // A plain file had no password: the new one is typed twice.
    if (!IsEncrypted(form)) m_app->desktop.AnswerNextPassword("k");
    m_app->Command(kCmdSave);
    QCOMPARE(m_app->window->StatusText(), note);
    QCOMPARE(ProbeDatabaseFile(secret).Value().form,
             strong ? DatabaseForm::Strong : DatabaseForm::Encrypted);
    if (strong) QCOMPARE(ReadStrongDatabase(secret, "k").Value().version, kStrongVersion);
    // The file now has the form that the setting asks for, so a second save changes nothing about
    // it and shows the bare text. The password is known by now and is typed once.
    m_app->desktop.AnswerNextPassword("k");
    m_app->Command(kCmdSave);
    QCOMPARE(m_app->window->StatusText(), QString("Database saved ... 02-03-2013  09:05:07"));
  }

  // Another program (a sync client, a second copy) changes the database behind this one's
  // back. A save then asks before it replaces what it has not seen; no answer loses either
  // version unless the user chooses so.
  void aSaveAsksBeforeReplacingChangesMadeElsewhere_data() {
    // The question is the part after the path, and an empty one means that no prompt is expected.
    // The answers column holds only the buttons; the icon is added where the style is compared.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("question");
    QTest::addColumn<unsigned>("answers");
    const QString changed =
        " was changed by another program since Vellumkit last read or saved it. Replace it "
        "with the notes shown here?";
    QTest::newRow("rewritten in place") << "rewritten" << changed << mb::kReplaceSaveAsCancel;
    QTest::newRow("replaced by a rename") << "replaced" << changed << mb::kReplaceSaveAsCancel;
    QTest::newRow("deleted") << "deleted"
                             << " was deleted by another program since Vellumkit last read or "
                                "saved it. Write the notes shown here to it again?"
                             << mb::kWriteAgainSaveAsCancel;
    QTest::newRow("touched, the bytes the same") << "touched" << QString() << 0u;
  }
  void aSaveAsksBeforeReplacingChangesMadeElsewhere() {
    QFETCH(QString, change);
    QFETCH(QString, question);
    QFETCH(unsigned, answers);
    const std::string path = Database("shared.txt", "Ours");
    m_app->desktop.AnswerNextFile(QString::fromStdString(path));
    m_app->Command(kCmdOpen);
    m_app->Command(kCmdAddNote);
    const std::string theirs = m_app->folder.File("theirs.txt");
    if (!WriteDatabase(theirs, TableOf({MakeNote("Theirs", "", "")}), DatabaseForm::Plain, "")) {
      QFAIL("cannot write theirs.txt");
    }
    if (change == "rewritten") WriteFileBytes(path, ReadFileBytes(theirs));
    if (change == "replaced") fs::rename(theirs, path);
    if (change == "deleted") fs::remove(path);
    if (change == "touched") {
      // Moves the time stamp five seconds on and leaves the contents alone. No question may
      // follow, so a new time by itself must not count as a change.
      fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    }
    // An empty string stands for a deleted file, here and in the comparison inside the loop, so
    // one check covers all three kinds of change.
    const std::string on_disk = fs::exists(path) ? ReadFileBytes(path) : "";
    if (question.isEmpty()) {  // nothing happened to the notes: nothing to ask
      m_app->Command(kCmdSave);
      QVERIFY(!m_app->database().Store.IsDirty);
      return;
    }
    // Save here comes last because it overwrites the other program's version, which the answers
    // before it need to find untouched.
    for (int answer : {mb::kIdCancel, mb::kIdSaveAs, mb::kIdSaveHere}) {
      m_app->desktop.AnswerNextMessage(answer);
      const std::string elsewhere = m_app->folder.File("ours-elsewhere.txt");
      if (answer == mb::kIdSaveAs) m_app->desktop.AnswerNextFile(QString::fromStdString(elsewhere));
      m_app->Command(kCmdSave);
      // For Save As the file prompt follows the question, so the last thing asked is not the
      // message. The search back for the latest message works for all three answers.
      QCOMPARE(LastMessage(), QString::fromStdString(path) + question);
      QCOMPARE(LastMessageAsked()->style, answers | mb::kIconExclamation);
      if (answer == mb::kIdSaveHere) break;
      // Cancel and No leave the other program's version where it was; No saved ours apart.
      QCOMPARE(fs::exists(path) ? ReadFileBytes(path) : "", on_disk);
      if (answer == mb::kIdSaveAs) {
        QVERIFY(ReadFileBytes(elsewhere).find("<new name>") != std::string::npos);
        QCOMPARE(m_app->database().Store.CurrentFilePath, elsewhere);
        // Save As tied the notes to the other file. Both the current path and the origin have to
        // go back: with the path alone, the notes would count as not coming from this file, and
        // the next save would ask a different question.
        m_app->database().Store.CurrentFilePath =
            path;  // back to the shared file for the last answer
        m_app->database().Store.OriginPath = path;
        m_app->Command(kCmdAddNote);
      }
    }
    // "<new name>" is the name of the note added here. Finding it in the shared file shows that
    // the last answer wrote our notes over the other version.
    QVERIFY(ReadFileBytes(path).find("<new name>") != std::string::npos);
  }

  void theWindowComingToTheFrontTellsOfAChangeAndF5ReloadsIt() {
    const std::string path = Database("shared.txt", "Ours");
    m_app->desktop.AnswerNextFile(QString::fromStdString(path));
    m_app->Command(kCmdOpen);
    WriteFileBytes(path, "-\r\n-\r\n-\r\n-\r\n-++--;;\r\nTheirs\r\nCat\r\n-\r\n1\r\nnew");
    // The user was in another window and comes back to this one.
    QWidget elsewhere;
    elsewhere.show();
    // Making another window active and then this one again produces the activation that triggers
    // the check. Without the first call this window might be active already and nothing would
    // happen.
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(m_app->window.get());
    QVERIFY(m_app->window->isActiveWindow());
    QCOMPARE(m_app->window->StatusText(),
             QString("shared.txt was changed by another program: F5 reloads it."));
    QCOMPARE(CurrentName(), std::string("Ours"));  // nothing is reloaded unasked
    QTest::keyClick(m_app->window.get(), Qt::Key_F5);
    // There are no unsaved changes at this point, so F5 reloads at once; no answer is queued for
    // it.
    QCOMPARE(CurrentName(), std::string("Theirs"));
    QVERIFY(!m_app->database().Store.IsDirty);

    // With changes here, the reload asks first, and No keeps them.
    WriteFileBytes(path, ReadFileBytes(path) + " again");
    m_app->Command(kCmdAddNote);
    // Called directly this time, with no change of window. The added note makes the database
    // dirty, which changes the message: the reader learns that the changes here are kept.
    m_app->window->files->CheckFileOnDisk();
    QVERIFY(m_app->window->StatusText().contains("the changes here are kept"));
    m_app->desktop.AnswerNextMessage(mb::kIdNo);
    m_app->Command(kCmdReload);
    QCOMPARE(LastAsked().text,
             QString::fromStdString("Reload " + path + " and lose the changes made here?"));
    // Two notes remain, the one reloaded before and the one added since. A reload would have left
    // only one.
    QCOMPARE(m_app->database().Notes.UpperBound(), 2u);
    QVERIFY(m_app->database().Store.IsDirty);
  }

  // F5 asks before it drops unsaved changes, whichever control has the focus, and with no
  // note selected too (a click below the list's last row).
  void f5AsksBeforeItDropsChangesWhereverTheFocusIs() {
    const std::string path = Database("shared.txt", "Ours");
    m_app->desktop.AnswerNextFile(QString::fromStdString(path));
    m_app->Command(kCmdOpen);
    m_app->Command(kCmdAddNote);
    QApplication::setActiveWindow(m_app->window.get());
    const MainControls& c = m_app->window->controls;
    // Each round answers No, so the changes stay and the next round has something to ask about
    // again. The list comes twice: first with a note selected, then with none.
    for (QWidget* focus : {static_cast<QWidget*>(c.editor), static_cast<QWidget*>(c.list),
                           static_cast<QWidget*>(c.tree), static_cast<QWidget*>(c.list)}) {
      focus->setFocus();
      // Opening the file was the first prompt and each round adds one. The list therefore finds 2
      // on its first turn and 4 on its second, so only the second turn clicks below the rows and
      // clears the selection.
      if (focus == c.list && m_app->desktop.asked().size() > 3) {
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {},
                          QPoint(20, c.list->viewport()->height() - 3));
        QCOMPARE(m_app->window->views->List().SelectedRow(), -1);
      }
      const std::size_t asked = m_app->desktop.asked().size();
      m_app->desktop.AnswerNextMessage(mb::kIdNo);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
      // Exactly one more prompt: neither a control that swallows the key nor two handlers that
      // both react to it would pass.
      QCOMPARE(m_app->desktop.asked().size(), asked + 1);
      QCOMPARE(LastMessage(),
               QString::fromStdString("Reload " + path + " and lose the changes made here?"));
    }
  }

  // A text file that is no database (or one edited past its fields) loads with its long lines
  // cut; saving would lose their ends, so the user hears it and no save replaces it unasked.
  void aFileThatIsNoDatabaseIsNotReplacedUnasked() {
    const std::string todo = m_app->folder.File("todo.txt");
    const std::string text =
        "buy milk\ncall the plumber about the kitchen sink\nwrite to Ann\nrenew the passport "
        "before the summer holidays\n";
    WriteFileBytes(todo, text);
    m_app->desktop.AnswerNextFile(QString::fromStdString(todo));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdOpen);
    QVERIFY(LastMessage().contains("is not laid out as a Vellumkit database"));
    QVERIFY(LastMessage().contains("1 of its lines"));
    m_app->Command(kCmdAddNote);
    m_app->desktop.AnswerNextMessage(mb::kIdCancel);
    m_app->Command(kCmdSave);
    QCOMPARE(LastMessage(), QString::fromStdString(todo + " already exists. Replace it?"));
    QCOMPARE(ReadFileBytes(todo), text);
    // A database this program wrote loads with nothing cut and no word about it.
    const std::string own = Database("own.txt", std::string(50, 'n').c_str());
    const std::size_t asked = m_app->desktop.asked().size();
    m_app->desktop.AnswerNextMessage(mb::kIdNo);  // the unsaved note: given up
    m_app->desktop.AnswerNextFile(QString::fromStdString(own));
    // With AutoSave on, the added note would be saved without the question that the queued No
    // answers. It has to be off before Open runs.
    m_app->state.Settings.AutoSave = 0;
    m_app->Command(kCmdOpen);
    // The two prompts are the one about unsaved changes and the one for the file. A third would be
    // a warning about cut lines, which a 50-character name must not cause.
    QCOMPARE(m_app->desktop.asked().size(), asked + 2);
  }

  void openingTellsOfAnEmptyOrReadOnlyDatabase() {
    const std::string empty = m_app->folder.File("empty.txt");
    QVERIFY(WriteDatabase(empty, NotesTable::Empty(), DatabaseForm::Plain, ""));
    // Notes are on show before the open, so the message has to come from the empty file and not
    // from a window that was empty anyway.
    m_app->database().ReplaceNotes(TableOf({MakeNote("Shown before", "", "")}));
    m_app->window->views->Refresh();
    m_app->desktop.AnswerNextFile(QString::fromStdString(empty));
    m_app->Command(kCmdOpen);
    QCOMPARE(m_app->window->StatusText(), QString("Database is empty!"));
    const std::string locked = Database("locked.txt", "Locked");
    // fs::permissions replaces the whole mode by default, so naming only read rights takes the
    // write rights away.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    m_app->desktop.AnswerNextFile(QString::fromStdString(locked));
    m_app->Command(kCmdOpen);
    QCOMPARE(m_app->window->StatusText(),
             QString("locked.txt is read-only: its notes can be read and changed here, but a save "
                     "needs another name (Save As)."));
  }

  void newThenSaveWritesNoNameInTheProgramsFolder() {
    m_app->database().Store.CurrentFilePath = Database("a.txt", "A");
    m_app->Command(kCmdNewDatabase);
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.File("NoName.txt"));
    QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
    m_app->Command(kCmdSave);
    // Without notes the file holds just the placeholder: five fields of "-" joined by four line
    // breaks, with none at the end, 13 bytes in all.
    QCOMPARE(ReadFileBytes(m_app->folder.File("NoName.txt")), std::string("-\r\n-\r\n-\r\n-\r\n-"));
  }

  void saveAsTakesTheNewNameOnlyWhenTheSaveWorked() {
    m_app->database().ReplaceNotes(TableOf({MakeNote("Mine", "", "")}));
    m_app->database().Store.IsDirty = true;
    const std::string before = m_app->database().Store.CurrentFilePath;
    // The folder "gone" does not exist, so the write fails after the name was chosen. The file
    // prompt is the first thing asked and the error report the second.
    m_app->desktop.AnswerNextFile(QString::fromStdString(m_app->folder.File("gone/x.txt")));
    m_app->desktop.AnswerNextMessage(mb::kIdOk);  // the error report
    m_app->Command(kCmdSaveAs);
    QCOMPARE(m_app->desktop.asked()[0].caption, QString("Save As"));
    QCOMPARE(m_app->desktop.asked()[0].text, QString("Text (*.txt) txt"));
    // If the path changed before the write had worked, a later plain Save would go on aiming at a
    // file that cannot be written.
    QCOMPARE(m_app->database().Store.CurrentFilePath, before);
    QVERIFY(m_app->database().Store.IsDirty);

    const std::string target = m_app->folder.File("saved.txt");
    m_app->desktop.AnswerNextFile(QString::fromStdString(target));
    m_app->Command(kCmdSaveAs);
    QCOMPARE(m_app->database().Store.CurrentFilePath, target);
    QVERIFY(!m_app->database().Store.IsDirty);
    QVERIFY(fs::exists(target));
    QCOMPARE(m_app->state.Settings.FileMRU[0], target);
  }

  void anUnreadableFileLeavesTheDatabaseAsItWas() {
    m_app->database().ReplaceNotes(TableOf({MakeNote("Mine", "", "")}));
    const std::string before = m_app->database().Store.CurrentFilePath;
    // A folder as the chosen path makes the read itself fail. The notes and the path may change
    // only after a load that worked, so both have to be what they were.
    m_app->desktop.AnswerNextFile(QString::fromStdString(m_app->folder.Path()));  // a folder
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->Command(kCmdOpen);
    QCOMPARE(LastAsked().caption, QString("Vellumkit"));
    QVERIFY(LastAsked().text.contains("folder"));
    QCOMPARE(CurrentName(), std::string("Mine"));
    QCOMPARE(m_app->database().Store.CurrentFilePath, before);
  }

  void backupsAreNamedByTheirMomentAndTheFile() {
    const std::string path = Database("a-b c.txt", "A");
    m_app->database().Store.CurrentFilePath = path;
    m_app->Command(kCmdBackUp);
    m_app->Command(kCmdBackUp);  // in the same second: the second replaces the first
    QCOMPARE(m_app->window->StatusText(), QString::fromStdString("Backup made of ... " + path));
    // Gathers the names in the backup folder. A directory is listed in no fixed order, so a set
    // makes the comparison steady. The folder must exist by then; the first backup made it.
    const auto backups = [this] {
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(m_app->folder.File("backup")))
        names.insert(entry.path().filename().string());
      return names;
    };
    // The moment comes first, then the file name with "-" and the space turned into "_": "a-b
    // c.txt" ends as a_b_c.txt. Two backups in one second share that name, hence a single entry.
    QCOMPARE(backups(), std::set<std::string>{"2013_02_03_09_05_07_a_b_c.txt"});
    QCOMPARE(ReadFileBytes(m_app->folder.File("backup/2013_02_03_09_05_07_a_b_c.txt")),
             ReadFileBytes(path));
    // One second later the name ends its time with 08 instead of 07, so the earlier backup stays
    // beside the new one.
    m_app->desktop.now.tm_sec = 8;
    m_app->Command(kCmdBackUp);
    QCOMPARE(backups().size(), std::size_t{2});
    m_app->database().Store.CurrentFilePath = m_app->folder.File("missing.txt");
    m_app->Command(kCmdBackUp);
    // A missing file is reported by a beep and the status bar, not by a message box, so no answer
    // is queued for it.
    QCOMPARE(m_app->desktop.beeps(), 1);
    QCOMPARE(m_app->window->StatusText(),
             QString::fromStdString("Backup failed. File not found: " +
                                    m_app->folder.File("missing.txt")));
  }

  // Ctrl+S and a backup each clear away what a killed save of their file left, and none of
  // the user's files beside it.
  void savesAndBackupsKeepTheUsersFilesBesideThem() {
    const std::string path = Database("db.txt", "A");
    m_app->database().SetCurrentFilePath(path);
    QVERIFY(m_app->database().LoadData());
    // The leftover of a killed save is planted before the first backup runs, so the folder has to
    // be made here.
    fs::create_directories(m_app->folder.File("backup"));
    const std::string backup = m_app->folder.File("backup/2013_02_03_09_05_07_db.txt");
    WriteFileBytes(backup, "an older backup");
    for (const std::string& target : {path, backup}) {
      const std::string leftover = KillSaveHalfway(target);
      QVERIFY(!leftover.empty());
      // Files whose names come close to that of a leftover are put there before the save, and
      // Lost() names those that are gone after it. Created any later, they would prove nothing
      // about the clean-up.
      const NearMissFiles near_misses(target);
      if (target == path) {
        // The database is loaded and unchanged in the first round. Marking it changed gives the
        // check after Ctrl+S something to show: the mark is cleared only if the key reached the
        // save.
        m_app->database().MarkChanged();
        QTest::keyClick(m_app->window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_app->database().Store.IsDirty);
      } else {
        m_app->Command(kCmdBackUp);
        QCOMPARE(ReadFileBytes(backup), ReadFileBytes(path));
      }
      QVERIFY2(!fs::exists(leftover), leftover.c_str());
      QCOMPARE(near_misses.Lost(), std::vector<std::string>{});
    }
  }

  void smallSampleShowsFourCategories() {
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->desktop.AnswerNextMessage(mb::kIdYes);
    QTest::keyClick(m_app->window.get(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_app->desktop.asked()[0].text,
             QString("Build sample data (will overwrite existing content)?"));
    QCOMPARE(m_app->desktop.asked()[0].caption, QString("Build Sample Data"));
    QCOMPARE(m_app->desktop.asked()[0].style, 0x21u);
    QCOMPARE(m_app->desktop.asked()[1].text, QString("Build small sample database?"));
    QCOMPARE(m_app->desktop.asked()[1].caption, QString("Build Fake DataBase"));
    QCOMPARE(m_app->desktop.asked()[1].style, 0x23u);
    CategoryTreeModel& tree = *m_app->window->controls.treeModel;
    // Each top row of the tree is a category and its child rows are the notes in it. The counts
    // add up to 1 + 2 + 1 + 2 = 6 notes.
    QStringList counts;
    for (int g = 0; g < tree.rowCount(); ++g) {
      counts << tree.index(g, 0).data().toString() + " " +
                    QString::number(tree.rowCount(tree.index(g, 0)));
    }
    QCOMPARE(counts, QStringList({"Aussie 1", "Co-Worker 2", "Family 1", "Friend 2"}));
    QVERIFY(m_app->database().Store.IsDirty);
    // The sample is tied to NoName.txt and left dirty, so it is not on disk until something saves
    // it.
    QCOMPARE(m_app->database().Store.CurrentFilePath, m_app->folder.File("NoName.txt"));
  }

  void largeSampleFromTheStatusBarStaysInTenCategories() {
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->desktop.AnswerNextMessage(mb::kIdNo);
    // The double click is a second way to the same two questions. No at the second one does not
    // cancel but picks the large sample of 1000 notes.
    QTest::mouseDClick(m_app->window->controls.statusBar, Qt::LeftButton);
    QCOMPARE(m_app->database().Notes.UpperBound(), 1000u);
    // The count of categories is held to an upper limit and not to an exact number; only the first
    // name is fixed.
    QVERIFY(m_app->window->controls.treeModel->rowCount() <= 10);
    QCOMPARE(m_app->window->controls.treeModel->index(0, 0).data().toString(),
             QString("Category 01"));
  }

  void cancelAtEitherQuestionChangesNothing() {
    // The 0 stands for a cancel at the first question, after which the second is never asked. Only
    // the other round queues two answers, OK and then Cancel.
    for (int second : {0, mb::kIdCancel}) {
      m_app->desktop.AnswerNextMessage(second == 0 ? mb::kIdCancel : mb::kIdOk);
      if (second != 0) m_app->desktop.AnswerNextMessage(second);
      m_app->Command(kCmdSampleDatabase);
      QCOMPARE(m_app->database().Notes.UpperBound(), 0u);
      QVERIFY(!m_app->database().Store.IsDirty);
    }
  }

  void autoSaveOnClosingSavesTheSample() {
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    m_app->desktop.AnswerNextMessage(mb::kIdYes);
    m_app->Command(kCmdSampleDatabase);
    // Closing writes the unsaved sample without a question, as NoName.txt does not exist yet and
    // nothing would be replaced.
    QVERIFY(m_app->window->close());
    auto saved = ReadPlainDatabase(m_app->folder.File("NoName.txt"));
    QVERIFY(saved);
    // The upper bound is the index of the last record. With the placeholder at 0, the six notes of
    // the small sample end at 6.
    QCOMPARE(saved.Value().UpperBound(), 6u);
  }
};

}  // namespace vellumkit

// Expands to the main() that creates the application object and runs the class. The generated file
// is included after it because a class with Q_OBJECT that is defined in a .cpp file needs its moc
// code in the same translation unit.
QTEST_MAIN(vellumkit::FileCommandsTest)
#include "file_commands_test.moc"
