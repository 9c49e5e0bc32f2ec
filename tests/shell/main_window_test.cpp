/*
 * Runs the main window against a scripted desktop and checks its start-up, layout, menus, toolbar,
 * option switches and dialogs. init() gives each test a freshly started AppFixture, and the tests
 * that look at the start itself replace it with one not yet started. Input goes in as keys,
 * clicks, menu items or command numbers, and results are read from the controls, the settings, the
 * database and the questions the desktop recorded. Queued answers must all be used up by the end
 * of a test. Near the end, one test swaps the window's command table for a recording one to
 * compare what is sent with what is routed.
 */
#include "shell/main_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <iterator>
#include <set>

#include "base/commands.h"
#include "base/debug_trace.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/qt_desktop.h"
#include "base/window_arithmetic.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell/toolbar.h"
#include "store/file_commands.h"
#include "support/app_fixture.h"
#include "support/notes.h"
#include "support/screenshot.h"
#include "views/note_views.h"

namespace vellumkit {

using testing::AppFixture;
using testing::Screenshot;
using testing::WriteFileBytes;

namespace {

// Puts the command number behind each text, as in "New 555", and "-" for a separator, so one
// comparison covers the texts, the order and the commands of a menu.
QStringList Captions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* action : menu->actions()) {
    captions << (action->isSeparator() ? QString("-")
                                       : action->text() + " " + action->data().toString());
  }
  return captions;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> m_app;
  MainWindow& Window() { return *m_app->window; }
  const MainControls& Controls() { return m_app->window->controls; }
  QAction* SettingsItem(int command) { return MenuItem(Window().menus.mnuSettings, command); }
  QRect Geometry(int id) { return Window().Control(id)->geometry(); }
  DebugTrace& Trace() { return Window().trace; }
  // A point of the window's own background where a click does `click`, or a null point.
  QPoint BackgroundPoint(BackgroundClick click) {
    // Tries the points row by row, taking one that no child control covers and that the window's
    // own rule maps to the wanted click. The caller has to test for a null point, since not every
    // window size need offer one.
    for (int y = 0; y < Window().height(); ++y) {
      for (int x = 0; x < Window().width(); ++x) {
        if (Window().childAt(x, y) == nullptr &&
            ClickOnBackground(static_cast<unsigned>(x), static_cast<unsigned>(y)) == click) {
          return {x, y};
        }
      }
    }
    return {};
  }

 private slots:
  void init() { m_app = std::make_unique<AppFixture>(); }
  void cleanup() {
    QVERIFY(m_app->desktop.AllAnswersUsed());
    // A test may end with the trace still on, by intent or after a failed check; it is switched
    // off while its window still exists.
    if (m_app && Trace().IsOn()) Trace().Toggle();
    m_app.reset();
  }

  void startupRunsItsStepsInOrder() {
    m_app.reset();
    // The fixture from init() has already started, so it is replaced by one whose trace can be
    // switched on before the first step runs.
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    Trace().Toggle();
    m_app->Start();
    const QStringList lines = Trace().Window()->toPlainText().split('\n');
    // Only the order of these lines matters; other trace lines may stand between them.
    const QStringList steps = {
        "InitialiseMainWindow", "SetWindowTitle",  "BuildMenus",        "CreateCombo", "CreateTree",
        "CreateList",           "CreateEditor",    "BuildAccelerators", "LoadData",    "SetMenus",
        "WM_USER + 500",        "CompleteStartup", "SetDirty"};
    qsizetype at = -1;
    for (const QString& step : steps) {
      // Looks for a whole line after the previous match. A missing step gives -1, which fails the
      // comparison with "at", and so does a step that only appears earlier.
      const qsizetype found = lines.indexOf(step, at + 1);
      QVERIFY2(found > at, qPrintable(step + " missing or out of order in:\n" + lines.join('\n')));
      at = found;
    }
    QCOMPARE(QApplication::focusWidget(), Controls().searchBox);
  }

  // A drawing of the window into an image before it is on the screen is no frame: the rest
  // of the start-up waits for its first frame on the screen.
  void theStartIsCompletedAfterAFrameOnTheScreen() {
    m_app.reset();
    m_app = std::make_unique<AppFixture>(AppFixture::kWindowOnly);
    Trace().Toggle();
    // The traced line of the message that completes the start stands for the completion itself.
    const auto completed = [this] {
      return Trace().Window()->toPlainText().split('\n').contains("WM_USER + 500");
    };
    m_app->Start([&] {
      // Drawing into an image sends paint events to the window just as a real frame would, but
      // puts nothing on the screen.
      QImage image(Window().size(), QImage::Format_RGB32);
      Window().render(&image);
      // If that drawing had wrongly posted the completion, it would be delivered here, before the
      // check.
      QCoreApplication::sendPostedEvents();
      QVERIFY(!completed());
    });
    QVERIFY(completed());
  }

  void controlsCarryTheirIdentifiersAndFirstPlaces() {
    for (int id = 500; id <= 507; ++id)
      QVERIFY2(Window().Control(id), qPrintable(QString::number(id)));
    QCOMPARE(Geometry(kSearchLabel), QRect(10, 60, 90, 25));
    // The "&" marks the access key and is taken out so that the test fixes the words alone.
    QCOMPARE(Controls().label->text().remove('&'), QString("Search Terms:"));
    QCOMPARE(Geometry(kSearchBox).topLeft(), QPoint(100, 60));
    QCOMPARE(Geometry(kCategoryTree).topLeft(), QPoint(10, 90));
    QCOMPARE(Controls().searchButton->text().remove('&'), QString("Search"));
    QCOMPARE(Controls().searchBox->currentText(), QString("Tamsel"));
    QCOMPARE(Controls().searchBox->count(), 3);
    QCOMPARE(Controls().searchButton->font(), Window().controlFont);
    QCOMPARE(Window().controlFont.pointSize(), 10);
    QCOMPARE(Controls().editor->font().pointSize(), 10);
    QCOMPARE(Window().windowTitle(), QString("Vellumkit 1.2         NoName.txt"));
  }

  // The notes' first font, Tahoma, is the controls' face, also where the desktop lacks it;
  // the setting stays as it was.
  void theNotesAreShownInTheControlsFace() {
    QCOMPARE(m_app->state.Settings.FontName, std::string("Tahoma"));
    // Asks for the font really used after matching, not the one requested, so that a replacement
    // for a missing Tahoma shows up.
    const auto face = [](const QFont& font) {
      const QFontInfo shown(font);
      return shown.family() + " " + shown.styleName();
    };
    const QWidget* const views[] = {Controls().list, Controls().tree, Controls().editor};
    for (const QWidget* view : views) {
      // Compared with the face by name and with the controls' font, so a view cannot differ from
      // either.
      QCOMPARE(face(view->font()), face(QFont(TahomaFace(), 10)));
      QCOMPARE(face(view->font()), face(Window().controlFont));
    }
  }

  void layoutRulesPlaceTheControls() {
    // All numbers below follow from this size: the editor ends 10 short of the right edge (480 +
    // 370 = 850) and 30 above the lower one (60 + 310 = 370).
    Window().resize(860, 400);  // the client area
    // WideControls is on by default.
    QCOMPARE(Geometry(kNoteEditor), QRect(480, 60, 370, 310));
    // The columns stand 10 apart: the tree takes 10 to 235, the list 245 to 470, and the editor
    // starts at 480. The list's column is 5 narrower than the list, 220 of 225.
    QCOMPARE(Geometry(kCategoryTree), QRect(10, 90, 225, 280));
    QCOMPARE(Geometry(kNoteList), QRect(245, 90, 225, 280));
    QCOMPARE(Controls().list->horizontalHeader()->sectionSize(0), 220);

    QTest::keyClick(&Window(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(m_app->state.Settings.WideControls, 0);
    // The narrow rule gives the tree and the list 150 each, and the editor the rest: 850 - 330 =
    // 520.
    QCOMPARE(Geometry(kNoteEditor), QRect(330, 60, 520, 310));
    QCOMPARE(Geometry(kCategoryTree), QRect(10, 90, 150, 280));
    QCOMPARE(Geometry(kNoteList), QRect(170, 90, 150, 280));
    QCOMPARE(Geometry(kSearchButton).topLeft(), QPoint(270, 60));
    QCOMPARE(Geometry(kSearchBox).width(), 160);
    QCOMPARE(Controls().list->horizontalHeader()->sectionSize(0), 145);

    // WideControls is put back on first, which shows that the equal-size rule wins while both are
    // on.
    QTest::keyClick(&Window(), Qt::Key_M, Qt::ControlModifier);
    MenuItem(Window().menus.mnuSettings, kCmdResizeAll)->trigger();
    QCOMPARE(Geometry(kSearchButton).topLeft(), QPoint(377, 60));
    QCOMPARE(Geometry(kSearchBox).width(), 270);
    // The tree and the list get 205 each and the editor twice that, 410; with the gaps this again
    // ends at 850.
    QCOMPARE(Geometry(kCategoryTree).size(), QSize(205, 280));
    QCOMPARE(Geometry(kNoteList), QRect(225, 90, 205, 280));
    QCOMPARE(Geometry(kNoteEditor), QRect(440, 60, 410, 310));
    QCOMPARE(Controls().list->horizontalHeader()->sectionSize(0), 200);

    // Turning EqualSize off while WideControls is on gives the wide rule at once.
    MenuItem(Window().menus.mnuSettings, kCmdResizeAll)->trigger();
    QCOMPARE(Geometry(kNoteEditor), QRect(480, 60, 370, 310));
    QCOMPARE(Geometry(kSearchLabel).topLeft(), QPoint(10, 60));
    QCOMPARE(Geometry(kSearchBox).topLeft(), QPoint(100, 60));
    QCOMPARE(Geometry(kCategoryTree).topLeft(), QPoint(10, 90));
  }

  void toolbarHasItsButtonsInOrder() {
    QStringList texts;
    for (QAction* action : Controls().toolbar->actions()) {
      // The widget of a separator is no QToolButton, so the cast gives null there; the next line
      // must test for the separator before it uses the button.
      auto* button = qobject_cast<QToolButton*>(Controls().toolbar->widgetForAction(action));
      texts << (action->isSeparator() ? QString("|") : button->text().remove('&'));
    }
    QCOMPARE(texts,
             QStringList({"File",     "|",       "New", "Delete",  "View",     "|",     "Collapse",
                          "View All", "Find",    "|",   "Copy",    "Print",    "Email", "Bookmark",
                          "Events",   "Actions", "|",   "Encrypt", "Settings", "Help"}));
    // These buttons have a separate arrow that opens a menu; all the others must have none.
    const QList<int> drop_downs = {kCmdOpen,        kCmdAddBookmark,
                                   kCmdEventReport, kCmdCloseViewWindowsButton,
                                   kCmdOnTopButton, kCmdHelp};
    for (int command : Window().toolButtons.keys()) {
      QToolButton* button = Window().toolButtons.value(command);
      QCOMPARE(button->popupMode() == QToolButton::MenuButtonPopup, drop_downs.contains(command));
      // The Encrypt button names the form it writes: strong, by default.
      QCOMPARE(button->toolTip(),
               command == kCmdEncrypt ? EncryptTooltip(true) : TooltipText(command));
    }
    QVERIFY(Window().toolButtons.value(kCmdEncrypt)->isCheckable());
    // The button opens the very menu object the window holds, so check marks and items need no
    // second copy.
    QCOMPARE(Window().toolButtons.value(kCmdOpen)->menu(), Window().menus.mnuFile);
    QCOMPARE(Window().toolButtons.value(kCmdOnTopButton)->menu(), Window().menus.mnuSettings);
    QCOMPARE(TooltipText(kCmdCloseViewWindowsButton), QString("Send Text Message"));
    // No text for a command without a tooltip, nor for a number that is no command.
    QCOMPARE(TooltipText(kCmdAddBookmark), QString());
    QCOMPARE(TooltipText(999), QString());
  }

  void menusListTheirItemsInOrder() {
    const Menus& m = Window().menus;
    QCOMPARE(Captions(m.mnuFile),
             QStringList({"New 555", "Save 556", "Save As 557", "Reload 590", "-", "Back Up 545"}));
    QCOMPARE(Captions(m.mnuActions),
             QStringList({"Select Font 558", "-", "Display Event Report 551",
                          "Display Node Count Report 552", "-", "Close View Dialogs 553",
                          "Clear File History 574", "Clear Search Term History 575"}));
    QCOMPARE(Captions(m.mnuSettings),
             QStringList({"Confirm Delete 536", "AutoSave On Exit 535", "FileName In Title 540",
                          "On Top 572", "Resize All Controls 585", "Event Report on Startup 571",
                          "AutoPosition View Dialogs 539", "-", "Case Sensitive Search 569",
                          "Whole Word Search 570", "Allow AND/OR Search 584", "-",
                          "Search As String 581", "Search Any Term 583", "Search All Terms 582",
                          "-", "Strong Encryption 591"}));
    QCOMPARE(Captions(m.mnuTree),
             QStringList({"Expand All Categories 543", "Collapse All Categories 541", "-",
                          "Collapse All Other Categories 542", "-", "Copy 544", "Print 550"}));
    QCOMPARE(Captions(m.mnuList),
             QStringList({"Check All 546", "UnCheck All 547", "-", "Copy 544", "Print 550"}));
    QCOMPARE(Captions(m.mnuEditor),
             QStringList({"Copy 562", "Cut 561", "Paste 563", "-", "Delete 564", "-",
                          "Open Selection AS URL 565", "Send Selection As Email 566", "-",
                          "Search For Selection 567"}));
    QCOMPARE(Captions(m.mnuViewWindow),
             QStringList({"Copy 562", "-", "Close Window 559", "Close All Windows 553",
                          "Use As First Position 560", "-", "Open Selection AS URL 565",
                          "Send Selection As Email 566"}));
    // The two menus are compared with each other, so they have to change together.
    QCOMPARE(Captions(m.mnuFindBox), Captions(m.mnuSearchBox));
    QCOMPARE(Captions(m.mnuHelp), QStringList({"Online Update 568"}));
    QCOMPARE(Captions(m.mnuEvents), QStringList({"Show All Events 554"}));
    QCOMPARE(Captions(m.mnuBookmark),
             QStringList({"Clear All Bookmarks 549", "Show All Bookmarks 548"}));
  }

  // Each item that a key also sends shows that key, its text unchanged; the key is still the
  // window's alone, so that it acts once, the menu open or not, and raises no warning.
  void menusShowTheKeysOfTheirItems() {
    const Menus& m = Window().menus;
    QStringList keys;
    // Close View Dialogs and Close All Windows send the same command, as do the two Print items,
    // so their keys appear twice in the list below.
    for (const QMenu* menu : {m.mnuFile, m.mnuActions, m.mnuViewWindow, m.mnuList, m.mnuTree}) {
      for (const QAction* item : menu->actions()) {
        if (!item->shortcut().isEmpty()) {
          QVERIFY(item->isShortcutVisibleInContextMenu());
          keys << item->text() + " " + item->shortcut().toString();
        }
      }
    }
    QCOMPARE(keys, QStringList({"Save Ctrl+S", "Reload F5", "Display Node Count Report Ctrl+R",
                                "Close View Dialogs Ctrl+W", "Close All Windows Ctrl+W",
                                "Print Ctrl+P", "Print Ctrl+P"}));
    // Static because the message handler must be a plain function pointer, so the lambda cannot
    // capture; cleared since a static list outlives a run of the test.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
          // The offscreen platform cannot raise a window or grab the keyboard, and says so.
          if (type != QtDebugMsg && type != QtInfoMsg &&
              !message.startsWith("This plugin does not support"))
            warnings << message;
        });
    // Key shortcuts go to the active window only, so without this the key below would not reach
    // the command.
    QApplication::setActiveWindow(&Window());
    m.mnuFile->popup(Window().mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(m.mnuFile));
    // Pressed while the menu is open, where the item and the window could both claim the key. Qt
    // would warn of an ambiguous shortcut and trigger neither.
    QTest::keyClick(m.mnuFile, Qt::Key_S, Qt::ControlModifier);
    m.mnuFile->hide();
    // The former handler goes back before any check can leave the test, so later messages do not
    // end up in this list.
    qInstallMessageHandler(previous);
    QCOMPARE(warnings.join(" | "), QString());
    QVERIFY(Window().StatusText().startsWith("Database saved ... "));
  }

  void optionCommandsFlipTheirCheckMarks_data() {
    QTest::addColumn<int>("command");
    // The start is not listed because it follows from this value: an option expected to be 0
    // afterwards must be 1 at first.
    QTest::addColumn<int>("expected");  // the check mark after the command
    QTest::newRow("Confirm Delete") << int(kCmdConfirmDelete) << 0;
    QTest::newRow("AutoSave") << int(kCmdAutoSave) << 0;
    QTest::newRow("FileName In Title") << int(kCmdFileInTitle) << 0;
    QTest::newRow("On Top") << int(kCmdOnTop) << 1;
    QTest::newRow("Resize All Controls") << int(kCmdResizeAll) << 1;
    QTest::newRow("Event Report on Startup") << int(kCmdEventReportOnStartup) << 1;
    QTest::newRow("AutoPosition") << int(kCmdAutoPosition) << 0;
    QTest::newRow("Case Sensitive") << int(kCmdCaseSensitive) << 1;
    QTest::newRow("Whole Word") << int(kCmdWholeWords) << 1;
    QTest::newRow("Allow AND/OR") << int(kCmdAllowAndOr) << 0;
    QTest::newRow("Strong Encryption") << int(kCmdStrongEncryption) << 0;
  }
  void optionCommandsFlipTheirCheckMarks() {
    QFETCH(int, command);
    QFETCH(int, expected);
    QCOMPARE(SettingsItem(command)->isChecked(), expected == 0);
    // Once through the menu item and once through the command number. Both must flip the setting
    // and its check mark exactly once, so the second brings the first state back.
    SettingsItem(command)->trigger();
    QCOMPARE(SettingsItem(command)->isChecked(), expected == 1);
    // A checkable item flips its own mark when triggered, but nothing does so for a bare command;
    // here the mark has to be set from the setting.
    m_app->Command(command);
    QCOMPARE(SettingsItem(command)->isChecked(), expected == 0);
  }

  void searchModeChecksExactlyOneItem() {
    QVERIFY(SettingsItem(kCmdSearchAsString)->isChecked());
    SettingsItem(kCmdSearchAnyTerm)->trigger();
    QCOMPARE(m_app->state.Settings.SearchMode, 1);
    QVERIFY(SettingsItem(kCmdSearchAnyTerm)->isChecked());
    QVERIFY(!SettingsItem(kCmdSearchAsString)->isChecked());
    QVERIFY(!SettingsItem(kCmdSearchAllTerms)->isChecked());
    // A value that is none of the three modes, put in past the commands. ShowOptions() must then
    // leave all three items unchecked rather than fall back to one.
    m_app->state.Settings.SearchMode = 7;
    Window().ShowOptions();
    for (int command : {kCmdSearchAsString, kCmdSearchAnyTerm, kCmdSearchAllTerms}) {
      QVERIFY(!SettingsItem(command)->isChecked());
    }
  }

  void settingsButtonBodyTogglesOnTop() {
    // A point near the left edge hits the button's body; the arrow at its right would open the
    // settings menu instead.
    QTest::mouseClick(Window().toolButtons.value(kCmdOnTopButton), Qt::LeftButton, {},
                      QPoint(5, 5));
    QCOMPARE(m_app->state.Settings.OnTop, 1);
    QVERIFY(SettingsItem(kCmdOnTop)->isChecked());
    QVERIFY(Window().windowFlags() & Qt::WindowStaysOnTopHint);
    // Changing window flags through QWidget::setWindowFlags() hides the window, so being visible
    // is worth a check of its own.
    QVERIFY(Window().isVisible());
    m_app->Command(kCmdOnTop);
    QVERIFY(!(Window().windowFlags() & Qt::WindowStaysOnTopHint));
  }

  // On Top changes the window as it stands: it stays the active one, with the focus where it
  // was, so that a click or a key afterwards reaches it and the list and the editor keep
  // agreeing. A platform window made anew lost all of that.
  void onTopKeepsTheWindowActiveWithItsFocus() {
    QApplication::setActiveWindow(&Window());
    Window().controls.editor->setFocus();
    QVERIFY(Window().controls.editor->hasFocus());
    // The number of the platform window changes if Qt makes a new one, so comparing it later shows
    // that the same one was kept.
    const WId platform_window = Window().winId();
    for (bool on : {true, false}) {
      m_app->Command(kCmdOnTop);
      // Read from the platform window, not from the widget, whose flags could be right while the
      // window on the screen was left as it was.
      QCOMPARE(bool(Window().windowHandle()->flags() & Qt::WindowStaysOnTopHint), on);
      QCOMPARE(Window().winId(), platform_window);
      QVERIFY(Window().isVisible());
      QCOMPARE(QApplication::activeWindow(), &Window());
      QVERIFY(Window().controls.editor->hasFocus());
    }
  }

  void encryptButtonFlipsTheFormAndMarksChanges() {
    QTest::mouseClick(Window().toolButtons.value(kCmdEncrypt), Qt::LeftButton);
    QVERIFY(m_app->database().Store.SaveEncrypted);
    // Changing the form counts as a change of the notes, since the file on disk no longer has the
    // form it would be saved in.
    QVERIFY(m_app->database().Store.IsDirty);
    QVERIFY(Window().toolButtons.value(kCmdEncrypt)->isChecked());
    m_app->Command(kCmdEncrypt);
    QVERIFY(!Window().toolButtons.value(kCmdEncrypt)->isChecked());
  }

  void strongEncryptionSwitchNamesTheFormInTheEncryptTooltip() {
    const QToolButton* encrypt = Window().toolButtons.value(kCmdEncrypt);
    QCOMPARE(encrypt->toolTip(), QString("Encrypt File on Save, with Strong Encryption"));
    // The option is on by default, so the first trigger turns it off and the tooltip must name the
    // weak cipher.
    SettingsItem(kCmdStrongEncryption)->trigger();
    QCOMPARE(m_app->state.Settings.StrongEncryption, 0);
    QCOMPARE(encrypt->toolTip(), QString("Encrypt File on Save, with the Classic Cipher (weak)"));
    QVERIFY(
        !m_app->database().Store.IsDirty);  // a setting of the program, not a change of the notes
    m_app->Command(kCmdStrongEncryption);
    QCOMPARE(encrypt->toolTip(), EncryptTooltip(true));
  }

  void titleFollowsFileNameInTitle() {
    // Set directly, so the title does not know of it yet; the next change of the option builds the
    // title anew.
    m_app->database().Store.CurrentFilePath = "/data/family.txt";
    SettingsItem(kCmdFileInTitle)->trigger();
    QCOMPARE(Window().windowTitle(), QString("Vellumkit 1.2"));
    SettingsItem(kCmdFileInTitle)->trigger();
    // Only the file's name is shown, without its folder.
    QCOMPARE(Window().windowTitle(), QString("Vellumkit 1.2         family.txt"));
  }

  void saveReportsInTheStatusBar() {
    m_app->database().Store.IsDirty = true;
    // No file path was chosen, so the save goes to NoName.txt in the program's folder and needs no
    // question.
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_app->database().Store.IsDirty);
    QVERIFY(QFile::exists(QString::fromStdString(m_app->folder.File("NoName.txt"))));
    QVERIFY(
        QRegularExpression("^Database saved \\.\\.\\. \\d\\d-\\d\\d-\\d{4}  \\d\\d:\\d\\d:\\d\\d$")
            .match(Window().StatusText())
            .hasMatch());
  }

  void encryptedSaveAsksForThePasswordFirst() {
    m_app->database().Store.SaveEncrypted = true;
    // An empty password counts as none given: the save is given up and no file appears, not even
    // an unencrypted one.
    m_app->desktop.AnswerNextPassword("");
    m_app->Command(kCmdSave);
    QCOMPARE(m_app->desktop.asked().back().caption, QString("Save File ... Enter password:"));
    QVERIFY(!QFile::exists(QString::fromStdString(m_app->folder.File("NoName.txt"))));
  }

  void helpOpensTheHelpPage() {
    QTest::keyClick(&Window(), Qt::Key_F1);
    QCOMPARE(m_app->desktop.opened().size(), 1u);
    QCOMPARE(m_app->desktop.opened()[0].scheme(), QString("http"));
    QCOMPARE(m_app->desktop.opened()[0].path(), QString("/sw/vellumkit.htm"));
  }

  void helpSaysSoWhenNoProgramOpensTheHelpPage() {
    m_app->desktop.opensAddresses = false;
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QTest::keyClick(&Window(), Qt::Key_F1);
    // The attempt is recorded even though it failed, which shows that the message follows a real
    // try.
    QCOMPARE(m_app->desktop.opened().size(), 1u);
    QCOMPARE(m_app->desktop.asked().back().caption, QString("Help"));
    QVERIFY(m_app->desktop.asked().back().text.startsWith("No program could open the help page"));
    QVERIFY(m_app->desktop.asked().back().text.contains("/sw/vellumkit.htm"));
  }

  void editCommandsActOnTheFocusedField() {
    QLineEdit* field = Controls().searchBox->lineEdit();
    field->setFocus();
    field->setText("garden party");
    // Seven characters, so the blank after "garden" is part of the selection and of what is
    // copied.
    field->setSelection(0, 7);
    m_app->Command(kCmdCopy);
    QCOMPARE(m_app->desktop.clipboard, QString("garden "));
    // Ctrl+D outside the list deletes the selection of the focused field, not notes.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("party"));
    // With the cursor at the front, pasting "garden " before "party" gives the first text again.
    field->setCursorPosition(0);
    m_app->Command(kCmdPaste);
    QCOMPARE(field->text(), QString("garden party"));

    m_app->Command(kCmdAddNote);
    Controls().editor->setFocus();
    Controls().editor->selectAll();
    m_app->Command(kCmdCut);
    // A new note starts with a placeholder name and two lines holding "-", all of which the editor
    // shows as text.
    QCOMPARE(m_app->desktop.clipboard, QString("<new name>\n-\n-"));
    QCOMPARE(Controls().editor->toPlainText(), QString());
    // Cutting the whole text empties the name line, and the database has to follow at once, as it
    // does for typing.
    QCOMPARE(m_app->database().Notes.Trimmed(1, NoteField::Name),
             std::string_view());  // the cut is an edit
  }

  void tabVisitsTheControlsInCreationOrder() {
    Controls().searchBox->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
      QWidget* focused = QApplication::focusWidget();
      // The focus may be in the line edit inside the search box; for the order of the controls
      // that counts as the box itself.
      visited << (focused == Controls().searchBox->lineEdit() ? Controls().searchBox : focused);
      // Sent to the control that has the focus now, so each step starts where the last one led.
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited, (QList<QWidget*>{Controls().searchBox, Controls().searchButton,
                                       Controls().tree, Controls().list, Controls().editor}));
  }

  void ctrlGFocusesTheSearchBox() {
    Controls().editor->setFocus();
    QTest::keyClick(Controls().editor, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), Controls().searchBox);
  }

  void clearSearchTermHistoryEmptiesTheBox() {
    MenuItem(Window().menus.mnuActions, kCmdClearSearchHistory)->trigger();
    QCOMPARE(Controls().searchBox->count(), 0);
    QCOMPARE(Controls().searchBox->currentText(), QString());
  }

  void selectFontChangesTheNoteFontOnly() {
    // The two attribute bits, bold and italic, are stored together as 3 and must both reach the
    // tree, the list and the editor.
    const FontChoice chosen{"DejaVu Serif", 14, 1 | 2};
    m_app->desktop.AnswerNextFont(chosen);
    MenuItem(Window().menus.mnuActions, kCmdSelectFont)->trigger();
    // The font dialog is offered the present settings, so that a user who only wants another size
    // starts from the font in use.
    QCOMPARE(m_app->desktop.fontsAsked().back().first, (FontChoice{"Tahoma", 10, 0}));
    QCOMPARE(m_app->state.Settings.FontName, std::string("DejaVu Serif"));
    QCOMPARE(m_app->state.Settings.FontAttr, 3);
    QCOMPARE(Controls().editor->font().pointSize(), 14);
    QVERIFY(Controls().tree->font().bold() && Controls().list->font().italic());
    // The search box belongs to the controls and keeps their font size.
    QCOMPARE(Controls().searchBox->font().pointSize(), 10);

    // No value stands for a cancelled dialog; the settings of the first choice must survive it.
    m_app->desktop.AnswerNextFont(std::nullopt);
    m_app->Command(kCmdSelectFont);
    QCOMPARE(m_app->state.Settings.FontSize, 14);
  }

  void debugTraceOpensAndCloses() {
    QTest::keyClick(&Window(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(Trace().IsOn());
    QCOMPARE(Trace().Window()->windowTitle(), QString("Debug"));
    QCOMPARE(Trace().Window()->pos(), QPoint(300, 300));
    // Any command that reports a step will do; this one rebuilds the title and so writes a line
    // while the trace is open.
    m_app->Command(kCmdFileInTitle);
    QVERIFY(Trace().Window()->toPlainText().contains("SetWindowTitle"));
    QTest::keyClick(&Window(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!Trace().IsOn());
  }

  void messageBoxesSitOverTheMainWindow() {
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    QCOMPARE(MsgBoxX(m_app->state, "text", mb::kOk | mb::kIconInformation, "caption"),
             int(mb::kIdOk));
    QCOMPARE(m_app->desktop.asked().back().top_left, QPoint(545, 415));
    // The box keeps its distance from the window's corner, 245 across and 115 down: -400 + 245 =
    // -155 and 300 + 115 = 415. It is not pushed back onto the screen.
    Window().move(-400, 300);  // partly off the screen: the box follows
    m_app->desktop.AnswerNextMessage(mb::kIdOk);
    MsgBoxX(m_app->state, "text", mb::kOk, "caption");
    QCOMPARE(m_app->desktop.asked().back().top_left, QPoint(-155, 415));
  }

  void passwordPromptKeepsThePasswordUnlessOneIsEntered() {
    m_app->database().Store.Password.Assign("first");
    m_app->desktop.AnswerNextPassword("");
    // The result tells the caller whether to go on: 0 when nothing was entered, with the old
    // password left in place, and 1 when one was.
    QCOMPARE(GetPsw(m_app->state, "Open File", m_app->database().Store.Password), 0);
    QCOMPARE(m_app->database().Store.Password.View(), std::string_view("first"));
    m_app->desktop.AnswerNextPassword("first");
    QCOMPARE(GetPsw(m_app->state, "Open File", m_app->database().Store.Password), 1);
    QCOMPARE(m_app->desktop.asked().back().text, QString("first"));
    QCOMPARE(m_app->desktop.asked().back().top_left, QPoint(580, 455));
  }

  void viewMenusNeedASelectedRow() {
    // The fixture has no notes at this point, so neither view has a row to act on and no menu may
    // open.
    ShowViewContextMenu(Window(), kNoteList, QPoint(10, 10));
    ShowViewContextMenu(Window(), kCategoryTree, QPoint(10, 10));
    QVERIFY(!Window().menus.mnuList->isVisible());
    QVERIFY(!Window().menus.mnuTree->isVisible());
  }

  // Every command identifier of the command table reaches a handler.
  // Whatever a menu item, a toolbar button, a key or one of the window's own events sends is
  // routed, and every routed command is sent by one of them.
  void everyCommandSentIsRoutedAndEveryRoutedOneIsSent() {
    // Collected before the tables are swapped, because the recording table routes every number and
    // would make this set useless.
    std::set<int> routed;
    for (int id = 0; id <= 0xFFFF; ++id) {  // every identifier a command can have
      if (Window().commands.IsRouted(id)) routed.insert(id);
    }
    // While the senders are driven, every command is only recorded.
    std::set<int> sent;
    // Has a handler for every number that does nothing but note it, so a sender of an unrouted
    // command is caught too. No file is touched and no question comes up while the senders are
    // driven.
    CommandTable recording;
    for (int id = 0; id <= 0xFFFF; ++id) recording.Route(id, [&sent, id] { sent.insert(id); });
    // One note gives the list a row to double-click and the editor something to change.
    m_app->database().ReplaceNotes(testing::TableOf({testing::MakeNote("one", "Work", "1")}));
    Window().views->Refresh();
    for (int k = 0; k < 5; ++k) {
      const std::string file = m_app->folder.File("history" + std::to_string(k) + ".txt");
      WriteFileBytes(file, "-");
      // All five places of the file history are filled with existing files, so that a menu item is
      // built for each and its command gets sent.
      m_app->state.Settings.FileMRU[static_cast<std::size_t>(k)] = file;
    }
    m_app->database().Store.CurrentFilePath = m_app->state.Settings.FileMRU[0];
    Window().files->BuildFileHistory();
    // From here on the window's own senders reach the recording table, and the real one waits in
    // the local variable.
    std::swap(Window().commands, recording);

    // findChildren() also reaches submenus and the context menus, which no click in this test
    // would open.
    for (QMenu* menu : Window().findChildren<QMenu*>()) {
      for (QAction* item : menu->actions()) {
        if (!item->isSeparator()) item->trigger();
      }
    }
    for (QToolButton* button : Window().toolButtons) button->click();
    // The signal is sent directly, so neither the focus nor the active window decides whether a
    // key gets through.
    for (QShortcut* key : Window().findChildren<QShortcut*>()) emit key->activated();
    // The dialog keys, an edit, the search-term box, double clicks and background clicks.
    QTest::keyClick(Controls().list, Qt::Key_Return);
    QTest::keyClick(Controls().list, Qt::Key_Escape);
    Controls().editor->setFocus();
    QTest::keyClick(Controls().editor, Qt::Key_X);
    emit Controls().searchBox->activated(0);
    Controls().searchButton->click();
    const QRect row = Controls().list->visualRect(Controls().listModel->index(0, 0));
    QTest::mouseDClick(Controls().list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(Controls().statusBar, Qt::LeftButton);
    for (const BackgroundClick click :
         {BackgroundClick::kCollapseAll, BackgroundClick::kExpandAll}) {
      const QPoint at = BackgroundPoint(click);
      // Without such a point the click would go to the window's corner and the missing command
      // would look like a fault of the routing.
      QVERIFY(!at.isNull());
      QTest::mouseClick(&Window(), Qt::LeftButton, {}, at);
    }
    // Swapped back before the function ends: the recording handlers refer to the local set, while
    // the window lives on until cleanup().
    std::swap(Window().commands, recording);

    std::vector<int> unrouted, unsent;
    // set_difference() needs both ranges in order, which std::set guarantees. The first list holds
    // commands nobody handles, the second handlers nobody calls.
    std::set_difference(sent.begin(), sent.end(), routed.begin(), routed.end(),
                        std::back_inserter(unrouted));
    std::set_difference(routed.begin(), routed.end(), sent.begin(), sent.end(),
                        std::back_inserter(unsent));
    QCOMPARE(unrouted, std::vector<int>{});
    QCOMPARE(unsent, std::vector<int>{});
  }

  void theErrorReportQuotesTheDescriptionAsItIs() {
    // The message contains "%1" and "%3" on purpose: filling a Qt text in several arg() steps
    // would take them for places to fill. EIO is number 5 on Linux, hence "#5" in the text.
    const Error error{ErrorKind::ReadFailed, "Cannot read /tmp/%1 at 100%3", EIO};
    QCOMPARE(UntrappedErrorText(error, "LoadData"),
             QString("Untrapped Error #5 (Cannot read /tmp/%1 at 100%3)\r\nhas occurred following "
                     "execution of LoadData\r\n\r\nPress OK to continue, Cancel to terminate"));
  }

  void screenshots() {
    VELLUMKIT_SKIP_WITHOUT_SCREENSHOT_FOLDER();
    Screenshot(&Window(), "main-window");
    const Menus& m = Window().menus;
    const std::pair<QMenu*, const char*> menus[] = {
        {m.mnuFile, "menu-file"},         {m.mnuBookmark, "menu-bookmark"},
        {m.mnuEvents, "menu-events"},     {m.mnuActions, "menu-actions"},
        {m.mnuSettings, "menu-settings"}, {m.mnuHelp, "menu-help"},
    };
    for (const auto& [menu, name] : menus) {
      // popup() returns at once, whereas exec() would wait for a choice and the picture would
      // never be taken.
      menu->popup(Window().mapToGlobal(QPoint(0, 0)));
      Screenshot(menu, name);
      menu->hide();
    }
  }
};

}  // namespace vellumkit

QTEST_MAIN(vellumkit::MainWindowTest)
#include "main_window_test.moc"
