#include "shell/toolbar_keys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <vector>

#include "base/commands.h"
#include "events/all_events_window.h"
#include "search/find_dialog.h"
#include "shell/main_window.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "views/category_tree.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::MakeNote;
using testing::TableOf;

namespace {

// Keys written as QKeySequence writes them, one key a word: "F10 Right Space", "Alt+F".
QList<QKeyCombination> KeysOf(const QString& words) {
  QList<QKeyCombination> keys;
  for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
    keys << QKeySequence::fromString(word)[0];
  }
  return keys;
}

// Types each key into the control that has the keyboard focus, as the keyboard does; a menu
// that a key opens runs its own loop, so `menu_keys` are typed into it once it is open.
void Type(const QString& keys, const QString& menu_keys = {}) {
  if (!menu_keys.isEmpty()) {
    QTimer::singleShot(0, [menu_keys] {
      for (const QKeyCombination key : KeysOf(menu_keys)) {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) return;
        QTest::keyClick(menu, key.key(), key.keyboardModifiers());
      }
      // A path that leaves its menu open fails by what it sent, not by a test that hangs.
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
  }
  for (const QKeyCombination key : KeysOf(keys)) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no control has the keyboard focus");
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
  }
}

QString Repeated(const QString& key, int times) {
  QStringList keys;
  for (int i = 0; i < times; ++i) keys << key;
  return keys.join(' ');
}

// The mnemonic letters of the captions in `window`, as Alt+letter reaches them, each with the
// caption that has it.
QMultiMap<QString, QString> MnemonicsIn(QWidget* window) {
  QMultiMap<QString, QString> letters;
  const auto add = [&letters, window](const QWidget* control, const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (control->window() == window && !key.isEmpty()) letters.insert(key.toString(), caption);
  };
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    add(button, button->text());
  }
  for (const QLabel* label : window->findChildren<QLabel*>()) add(label, label->text());
  return letters;
}

}  // namespace

class ToolbarKeysTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  const MainControls& Controls() { return m_app->window->controls; }

 private slots:
  void init() {
    m_app = std::make_unique<AppFixture>();
    m_app->database().ReplaceNotes(TableOf(
        {MakeNote("one", "Work", "Event: Bday 01-02-1990"), MakeNote("two", "Home", "text")}));
    Window().views->Refresh();
    // Wide enough for every button whatever the fonts, so that the arrows' counts hold; the
    // narrow window has a test of its own.
    Window().resize(1200, Window().height());
    QCoreApplication::processEvents();
  }
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    m_app.reset();
  }

  // Every command a button, a drop-down menu or the toolbar's body sends has a path by keys
  // alone, from the search-term box where the program starts, to the same command.
  void everyCommandHasAKeyPath_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("menu_keys");
    QTest::addColumn<int>("command");
    const auto row = [](const char* name, const QString& keys, const QString& menu_keys,
                        int command) { QTest::newRow(name) << keys << menu_keys << command; };
    const auto item = [](int k) { return Repeated("Down", k) + " Return"; };
    // The bodies of the buttons: Alt and the letter, or F10 and the arrows.
    row("Open (File's body)", "F10 Space", "", kCmdOpen);
    row("New note", "Alt+N", "", kCmdAddNote);
    row("Delete", "Alt+D", "", kCmdDelete);
    row("View", "Alt+V", "", kCmdViewNote);
    row("Collapse", "Alt+O", "", kCmdCollapse);
    row("View All", "Alt+L", "", kCmdViewAll);
    row("Find", "Alt+I", "", kCmdFind);
    row("Copy", "Alt+C", "", kCmdCopySelection);
    row("Print", "Alt+P", "", kCmdPrintSelection);
    row("Email", "Alt+M", "", kCmdEmail);
    row("Add Bookmark (Bookmark's body)", "F10 " + Repeated("Right", 10) + " Space", "",
        kCmdAddBookmark);
    row("Event Report (Events' body)", "F10 " + Repeated("Left", 5) + " Space", "",
        kCmdEventReport);
    row("Close view windows (Actions' body)", "F10 End Left Left Left Space", "",
        kCmdCloseViewWindowsButton);
    row("Encrypt", "Alt+Y", "", kCmdEncrypt);
    row("On Top (Settings' body)", "F10 End Left Space", "", kCmdOnTopButton);
    row("Help (Help's body)", "F10 Left Space", "", kCmdHelp);
    row("a plain button by Enter", "F10 Right Return", "", kCmdAddNote);
    // The drop-down menus: Alt and the letter opens one, as Down and Enter do on the toolbar.
    row("File: New", "Alt+F", item(1), kCmdNewDatabase);
    row("File: New, by Enter on the toolbar", "F10 Return", item(1), kCmdNewDatabase);
    row("File: Save", "F10 Down", item(2), kCmdSave);
    row("File: Save As", "Alt+F", item(3), kCmdSaveAs);
    row("File: Reload", "Alt+F", item(4), kCmdReload);
    row("File: Back Up", "Alt+F", item(5), kCmdBackUp);
    row("Bookmark: Clear All", "Alt+B", item(1), kCmdClearBookmarks);
    row("Bookmark: Show All", "Alt+B", item(2), kCmdShowBookmarks);
    row("Events: Show All Events", "Alt+E", item(1), kCmdAllEvents);
    row("Actions: Select Font", "Alt+A", item(1), kCmdSelectFont);
    row("Actions: Display Event Report", "Alt+A", item(2), kCmdDisplayEventReport);
    row("Actions: Display Node Count Report", "Alt+A", item(3), kCmdCategoryCounts);
    row("Actions: Close View Dialogs", "Alt+A", item(4), kCmdCloseViewWindows);
    row("Actions: Clear File History", "Alt+A", item(5), kCmdClearFileHistory);
    row("Actions: Clear Search Term History", "Alt+A", item(6), kCmdClearSearchHistory);
    const int settings[] = {kCmdConfirmDelete,  kCmdAutoSave,        kCmdFileInTitle,
                            kCmdOnTop,          kCmdResizeAll,       kCmdEventReportOnStartup,
                            kCmdAutoPosition,   kCmdCaseSensitive,   kCmdWholeWords,
                            kCmdAllowAndOr,     kCmdSearchAsString,  kCmdSearchAnyTerm,
                            kCmdSearchAllTerms, kCmdStrongEncryption};
    for (int k = 0; k < static_cast<int>(std::size(settings)); ++k) {
      const QByteArray name = "Settings: item " + QByteArray::number(k + 1);
      row(name.constData(), "Alt+S", item(k + 1), settings[k]);
    }
    row("Help: Online Update", "Alt+H", item(1), kCmdOnlineUpdate);
  }
  void everyCommandHasAKeyPath() {
    QFETCH(QString, keys);
    QFETCH(QString, menu_keys);
    QFETCH(int, command);
    QCOMPARE(QApplication::focusWidget(), Controls().searchBox);
    std::vector<int> sent;
    CommandTable recording;
    for (int id = 0; id <= 0xFFFF; ++id) recording.Route(id, [&sent, id] { sent.push_back(id); });
    std::swap(Window().commands, recording);
    Type(keys, menu_keys);
    std::swap(Window().commands, recording);
    QCOMPARE(sent, std::vector<int>{command});
    // A press by keys gives the focus back first: the command acts where the keys were. A
    // closed menu gives the window its activation back on a desktop; offscreen the test does.
    if (!menu_keys.isEmpty()) {
      QCoreApplication::processEvents();
      Window().activateWindow();
      QCoreApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget(), Controls().searchBox);
  }

  void f10WalksTheToolbarAndEscapeGoesBack() {
    Controls().list->setFocus();
    Type("F10");
    QToolButton* file = Window().toolButtons.value(kCmdOpen);
    QCOMPARE(QApplication::focusWidget(), file);
    Type("Right Right");
    QCOMPARE(QApplication::focusWidget(), Window().toolButtons.value(kCmdDelete));
    Type("Home Left");  // round the end
    QCOMPARE(QApplication::focusWidget(), Window().toolButtons.value(kCmdHelp));
    Type("Escape");
    QCOMPARE(QApplication::focusWidget(), Controls().list);
    // F10 is a switch; and away from the toolbar its buttons are no stop of Tab.
    Type("F10 F10 Tab");
    QCOMPARE(QApplication::focusWidget(), Controls().editor);
    QCOMPARE(file->focusPolicy(), Qt::NoFocus);
    // In a window too narrow for every button the arrows pass over the ones it hides.
    Window().resize(400, 300);
    QVERIFY(!Window().toolButtons.value(kCmdHelp)->isVisible());
    Type("F10 Left");
    QToolButton* last = qobject_cast<QToolButton*>(QApplication::focusWidget());
    QVERIFY(last && last->isVisible() && last != file);
    Type("Right");
    QCOMPARE(QApplication::focusWidget(), file);
  }

  void shiftF10OpensTheFocusedControlsMenu_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("menu");
    QTest::newRow("note list") << int(kNoteList) << "mnuList";
    QTest::newRow("category tree, on a note") << int(kCategoryTree) << "mnuTree";
    QTest::newRow("editor") << int(kNoteEditor) << "mnuEditor";
    QTest::newRow("search-term box") << int(kSearchBox) << "mnuSearchBox";
  }
  void shiftF10OpensTheFocusedControlsMenu() {
    QFETCH(int, control);
    QFETCH(QString, menu);
    const Menus& m = Window().menus;
    const QMap<QString, QMenu*> menus = {{"mnuList", m.mnuList},
                                         {"mnuTree", m.mnuTree},
                                         {"mnuEditor", m.mnuEditor},
                                         {"mnuSearchBox", m.mnuSearchBox}};
    Window().views->Tree().ExpandAllCategories();
    Window().views->Tree().SelectTreeNode();
    QWidget* field = Window().Control(control);
    field->setFocus();
    Type("Shift+F10");
    QVERIFY2(menus.value(menu)->isVisible(), qPrintable(menu));
    menus.value(menu)->close();
  }

  // The all-events window, which the keyboard opens, closes by Esc without opening a note.
  void escapeClosesTheAllEventsWindowAndOpensNoNote() {
    Window().views->List().SelectRow(1);
    bool closed = false;
    // Once the menu has gone and the window's own loop runs.
    QTimer wait;
    wait.setInterval(10);
    QObject::connect(&wait, &QTimer::timeout, [&closed, &wait] {
      auto* window = qobject_cast<AllEventsWindow*>(QApplication::activeModalWidget());
      if (!window) return;
      wait.stop();
      window->List()->setFocus();
      window->List()->selectRow(0);
      Type("Escape");
      closed = !window->isVisible();
      if (!closed) window->close();
    });
    wait.start();
    Type("Alt+E", "Down Return");
    QVERIFY(closed);
    QCOMPARE(Window().views->List().SelectedRow(), 1);
  }

  // Alt and a letter reaches one caption in each window; the letters change only the
  // underline, not what the captions read.
  void mnemonicsAreUniqueInEachWindow() {
    QCOMPARE(Window().toolButtons.value(kCmdOpen)->text(), QString("&File"));
    QCOMPARE(Controls().label->text(), QString("Search &Terms:"));
    QCOMPARE(Controls().label->buddy(), Controls().searchBox);
    Window().Command(kCmdFind);
    QWidget* find = Window().findChild<FindDialog*>();
    QVERIFY(find);
    for (QWidget* window : {static_cast<QWidget*>(&Window()), find}) {
      const QMultiMap<QString, QString> letters = MnemonicsIn(window);
      for (const QString& letter : letters.uniqueKeys()) {
        QVERIFY2(letters.count(letter) == 1,
                 qPrintable(letter + " for " + QStringList(letters.values(letter)).join(", ")));
      }
      QVERIFY(letters.size() >= (window == find ? 7 : 18));
    }
    Window().Command(kCmdEscape);
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::ToolbarKeysTest)
#include "toolbar_keys_test.moc"
