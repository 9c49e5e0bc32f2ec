#include "shell/startup.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QSessionManager>
#include <QStatusBar>
#include <QTableView>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

#include "base/accessibility.h"
#include "base/app_settings.h"
#include "base/app_state.h"
#include "base/commands.h"
#include "base/control_id.h"
#include "base/debug_trace.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/program_folder.h"
#include "base/qt_desktop.h"
#include "base/termination_signals.h"
#include "events/event_commands.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "services/online_update.h"
#include "services/qt_update_network.h"
#include "services/update_swap.h"
#include "shell/accelerators.h"
#include "shell/dispatch.h"
#include "shell/end_on_signal.h"
#include "shell/first_frame.h"
#include "shell/icons.h"
#include "shell/main_window.h"
#include "shell/menu_key.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "shell/start_watch.h"
#include "shell/toolbar.h"
#include "shell/toolbar_keys.h"
#include "store/database_operations.h"
#include "store/file_commands.h"
#include "store/recovery_restore.h"
#include "views/category_tree.h"
#include "views/category_tree_model.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_list_model.h"
#include "views/note_views.h"
#include "windows/qt_printer.h"
#include "windows/view_windows.h"

namespace vellumkit {

namespace {

QFont ControlFont() { return FontOf({"Tahoma", 10, 0}); }

// fontconfig reads its configuration and its lists of the fonts, some milliseconds, while Qt
// connects to the display; the font database, which needs them first, waits for it.
std::shared_future<void> ReadFontConfigurationAhead() {
  return std::async([] { (void)FcInit(); }).share();
}

// The faces the first frame measures its texts in: the controls' face, regular and in bold
// (a list's header measures its titles in bold), and the application's font, in which a text
// field lays out its text before it takes its own font. Each thread makes its own fonts
// ready, but the faces that stand in for the characters a face lacks, which fontconfig takes
// a while to sort out, are found once for every thread.
void PrepareFallbackFaces() {
  const QFont regular = ControlFont();
  QFont bold = regular;
  bold.setBold(true);
  for (const QFont& font : {regular, bold, QFont()}) (void)QFontMetrics(font).height();
}

// On the desktop platforms Qt's accessibility bridge connects to the session bus when the
// first control is given a text, and waits for it there.
bool BridgesAccessibilityOverTheBus() {
  const QString platform = QGuiApplication::platformName();
  return platform == "xcb" || platform.startsWith("wayland");
}

// The image plugins, which the first image read from a file (a style's icon) asks one by one
// whether they read its format before the built-in readers are tried: loaded here, each is
// there when it is asked.
void LoadImagePlugins() {
  QBuffer nothing;
  nothing.open(QIODevice::ReadOnly);
  (void)QImageReader(&nothing, "png").canRead();
}

// What the first frame needs and the drawing threads make while the main thread builds the
// window: the font database, read once for every thread, with the controls' face found in
// it; the connection to the session bus; the image plugins; the icons the window shows. The
// window takes them as it needs them, the same as made on the spot; whatever is still under
// way is waited for at the end.
class StartAhead {
 public:
  explicit StartAhead(const std::shared_future<void>& font_configuration) {
    Start([font_configuration] {
      font_configuration.wait();
      (void)QFontDatabase::families();
      PrepareFallbackFaces();  // finds the controls' face first
    });
    if (BridgesAccessibilityOverTheBus()) Start([] { (void)QDBusConnection::sessionBus(); });
    Start(LoadImagePlugins);
    for (int size : kLogoSizes) icons.Draw("logo", size);
    DrawToolbarIconsAhead(icons);
    icons.Draw("xsortup", 16);
    icons.Draw("xsortdown", 16);
  }
  ~StartAhead() { m_done.acquire(m_tasks); }
  StartAhead(const StartAhead&) = delete;
  StartAhead& operator=(const StartAhead&) = delete;

  IconsDrawnAhead icons;

 private:
  void Start(const std::function<void()>& task) {
    ++m_tasks;
    QThreadPool::globalInstance()->start([this, task] {
      task();
      m_done.release();
    });
  }

  int m_tasks = 0;
  QSemaphore m_done;
};

CommandSink SinkOf(MainWindow& window) {
  return [&window](int command) { window.Command(command); };
}

void CreateLabel(MainWindow& window) {
  auto* label = new QLabel("Search &Terms:", &window);
  SetControlId(label, kSearchLabel);
  label->setGeometry(10, 60, 90, 25);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);  // its clicks reach the window
  window.controls.label = label;
}

void CreateStatusBar(MainWindow& window) {
  auto* bar = new QStatusBar(&window);
  SetControlId(bar, kStatusBar);
  bar->setSizeGripEnabled(false);
  bar->setAccessibleName("Status");
  auto* text = new StatusMessage(bar);
  bar->addWidget(text, 1);
  text->Show(QString());  // empty, as the status bar starts
  window.controls.statusBar = bar;
  window.controls.statusText = text;
}

void CreateSearchTermBox(MainWindow& window) {
  window.searchTermBox = std::make_unique<SearchTermBox>(window.app, &window);
  SearchTermBox& box = *window.searchTermBox;
  window.controls.searchBox = box.Box();
  window.controls.searchButton = box.Button();
  window.controls.label->setBuddy(box.Box());
  QObject::connect(&box, &SearchTermBox::picked, &window,
                   [&window] { window.Command(kCmdSearchBoxPicked); });
  QObject::connect(&box, &SearchTermBox::searchClicked, &window,
                   [&window] { window.Command(kCmdSearch); });
  QObject::connect(&box, &SearchTermBox::contextMenuRequested, &window, [&window](QPoint at) {
    window.ShowTextFieldMenu(window.searchTermBox->Field(), window.menus.mnuSearchBox, at);
  });
}

void CreateViews(MainWindow& window) {
  window.views =
      std::make_unique<NoteViews>(window.app, window.database, &window, window.sortArrowImages);
  NoteViews& views = *window.views;
  MainControls& c = window.controls;
  c.tree = views.Tree().Widget();
  c.treeModel = &views.Tree().Model();
  c.list = views.List().Widget();
  c.listModel = &views.List().Model();
  c.editor = views.Editor().Widget();
  QObject::connect(&views, &NoteViews::commandRequested, &window,
                   [&window](int command) { window.Command(command); });
  QObject::connect(&views, &NoteViews::contextMenuRequested, &window,
                   [&window](int control, QPoint at) {
                     if (control != kNoteEditor) return ShowViewContextMenu(window, control, at);
                     window.ShowTextFieldMenu(window.controls.editor, window.menus.mnuEditor, at);
                   });
  // The Tab key goes from the search-term box and its button to the tree, the list and the
  // editor; the toolbar takes no focus.
  QWidget::setTabOrder(c.searchBox, c.searchButton);
  QWidget::setTabOrder(c.searchButton, c.tree);
  QWidget::setTabOrder(c.tree, c.list);
  QWidget::setTabOrder(c.list, c.editor);
}

void SetControlFonts(MainWindow& window) {
  const MainControls& c = window.controls;
  QWidget* const controls[] = {c.toolbar, c.statusBar, c.label, c.searchBox, c.searchButton};
  for (QWidget* control : controls) control->setFont(window.controlFont);
}

// The events, the bookmarks and the count reports. A note chosen in the all-events window
// takes the focus of the note list once that window is gone: a queued call.
void CreateEventCommands(MainWindow& window) {
  window.events = std::make_unique<EventCommands>(window.app, window.database, *window.views,
                                                  *window.search, *window.searchTermBox, &window,
                                                  window.noteFont, window.windowIcon());
  QObject::connect(
      window.events.get(), &EventCommands::listFocusRequested, &window,
      [&window] { window.controls.list->setFocus(); }, Qt::QueuedConnection);
}

// The view-only note windows, whose text boxes show the view windows' menu.
void CreateViewWindows(MainWindow& window) {
  window.viewWindows = std::make_unique<ViewWindows>(
      window.app, window.database, window.views->List(), window.noteFont, &window);
  QObject::connect(window.viewWindows.get(), &ViewWindows::contextMenuRequested, &window,
                   [&window](QPlainTextEdit* text_box, QPoint at) {
                     window.ShowTextFieldMenu(text_box, window.menus.mnuViewWindow, at);
                   });
}

// The online update. Accepting the restart ends the window at once; unsaved changes are
// saved or given up first as a close does, so that the restart loses none unasked, and a
// close the user refuses calls the restart off.
void CreateOnlineUpdate(MainWindow& window) {
  window.onlineUpdate = std::make_unique<OnlineUpdate>(window.app, &window, BuiltInUpdateSource(),
                                                       std::make_unique<QtUpdateNetwork>());
  QObject::connect(window.onlineUpdate.get(), &OnlineUpdate::restartAccepted, &window, [&window] {
    if (!window.close()) window.app.RestartPending = false;
  });
}

// The commands' owners: the searches, the file commands, the events, the view windows and
// the online update, and the table that routes to them and to the views.
void CreateCommands(MainWindow& window) {
  window.search = std::make_unique<SearchCommands>(
      window.app, window.database, *window.views, *window.searchTermBox, &window,
      window.controlFont, window.icons.Icon("xsearch", 24));
  QObject::connect(window.search.get(), &SearchCommands::findBoxContextMenuRequested, &window,
                   [&window](QLineEdit* field, QPoint at) {
                     window.ShowTextFieldMenu(field, window.menus.mnuFindBox, at);
                   });
  window.files = std::make_unique<FileCommands>(
      window.app, window.database, [&window] { window.search->ViewAllRecords(); },
      window.menus.mnuFile, SinkOf(window));
  CreateEventCommands(window);
  CreateViewWindows(window);
  CreateOnlineUpdate(window);
  window.commands = BuildCommandTable(window);
}

void BringWindowToFront(MainWindow& window) {
  if (!window.HasMarker()) return;  // still starting up: only the beep
  window.showNormal();
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

int RefuseToStart(const AppState& app, const std::string& problem) {
  std::fprintf(stderr, "vellumkit: %s\n", problem.c_str());
  MsgBoxX(app, QString::fromStdString(problem), mb::kOk | mb::kIconError, "Vellumkit");
  return 1;
}

void CreateMainWindow(MainWindow& window, const IconsDrawnAhead* icons_ahead) {
  window.winId();  // the window exists from here on, hidden
  window.move(300, 300);
  window.resize(310, 260);
  window.StoreMarker();
  window.icons.TakeDrawnAhead(icons_ahead);
  window.setWindowIcon(LogoIcon(icons_ahead));
  CreateLabel(window);
  // The controls are made in their fonts: a control measured in one font and then given
  // another measures itself again. The window's font is the one its controls take; the
  // tree, the list and the editor take the notes' font as soon as they are made.
  window.controlFont = ControlFont();
  window.setFont(window.controlFont);
  const Toolbar toolbar = BuildToolbar(&window, window.icons, SinkOf(window));
  window.controls.toolbar = toolbar.bar;
  window.toolButtons = toolbar.buttons;
  new ToolbarKeys(toolbar.bar, &window);
  CreateStatusBar(window);
  window.SetCloseSteps([&window] { return CloseDecision(window); },
                       [&window] { DestroyMainWindow(window); });
}

void InitialiseMainWindow(MainWindow& window) {
  AppState& app = window.app;
  EnterOperation(app, "InitialiseMainWindow");
  Settings("get", app, window.database, &window.placement);
  window.ApplyOnTop();
  window.ShowTitle();
  window.menus = BuildMenus(app, &window, SinkOf(window));
  window.sortArrowImages[0] = window.icons.Icon("xsortup", 16);
  window.sortArrowImages[1] = window.icons.Icon("xsortdown", 16);
  AttachDropDownMenus({window.controls.toolbar, window.toolButtons}, window.menus);
  CreateSearchTermBox(window);
  CreateViews(window);
  // Set before the list is filled: set on a list of many rows, it would lay each of them
  // out anew.
  window.ShowNoteFont();
  SetControlFonts(window);
  BuildAccelerators(app, &window, SinkOf(window));
  BuildMenuKey(&window);
  CreateCommands(window);
  // A file that cannot be read is not taken as the database: a save must not replace it.
  if (!RestoreOrLoadData(app, window.database)) window.database.CreateEmptyDatabase();
  NoteViews& views = *window.views;
  views.List().LoadList();
  views.List().SetHeaderArrows(0);
  views.LoadText();
  window.ShowOptions();
  // The first frame shows the list; the tree, which must read every note's category, and
  // the rest of the start-up follow it.
  window.AfterFirstFrame([&window] {
    window.views->Tree().LoadTree();
    CompleteStartup(window);
  });
}

void CompleteStartup(MainWindow& window) {
  window.Trace("WM_USER + 500");
  EnterOperation(window.app, "CompleteStartup");
  NoteViews& views = *window.views;
  const int last_row = window.app.Settings.LastSel - 1;
  views.List().SelectRow(last_row);
  views.List().ShowSelection();
  // The tree follows the row's "Node" column; a row that does not exist leaves it empty.
  const bool row_exists = last_row >= 0 && last_row < views.List().Model().rowCount();
  if (row_exists) {
    views.Tree().SelectTreeNode();
  } else {
    window.controls.tree->selectionModel()->clear();
  }
  // The editor shows the selected row's note before anything can be typed, whatever order
  // the window manager gives the focus in.
  views.LoadText();
  if (window.app.Settings.AutoCheckEvents == 1) window.events->DisplayEventReport();
  window.controls.list->setFocus();
  window.controls.searchBox->setFocus();
  window.database.SetDirty();
  views.List().SetHeaderCount();
  views.Tree().CollapseAllCategories();
  window.files->TellIfReadOnly();
}

bool CloseDecision(MainWindow& window) {
  window.Trace("WM_SYSCOMMAND");
  EnterOperation(window.app, "CloseDecision");
  Database& database = window.database;
  if (window.files->UnsavedChangesStep("Save changes?", "Close Application")) {
    // Closing with changes still unsaved is the user's choice to give them up.
    if (database.Store.IsDirty) database.RecoveryData().Discard();
    return true;
  }
  // A save that failed keeps the window open, so the changes are not lost unasked; but it
  // must not trap the window either (a read-only file with AutoSave on): the user may give
  // the changes up, or stay and save them elsewhere.
  if (!window.files->LastSaveFailed()) return false;
  if (MsgBoxX(window.app, "The changes could not be saved. Close anyway and lose them?",
              mb::kYesNo | mb::kIconExclamation, "Close Application") != mb::kIdYes) {
    return false;
  }
  database.RecoveryData().Discard();
  return true;
}

void DestroyMainWindow(MainWindow& window) {
  EnterOperation(window.app, "DestroyMainWindow");
  // The find dialog hands its options over before the settings are written.
  window.search->EndFindDialog();
  AppSettings& settings = window.app.Settings;
  const MainControls& c = window.controls;
  settings.LastSel = window.views->List().SelectedRow() + 1;
  settings.wCol1 = c.list->horizontalHeader()->sectionSize(0);
  settings.wCol2 = c.list->horizontalHeader()->sectionSize(1);
  settings.wCol3 = c.list->horizontalHeader()->sectionSize(2);
  settings.TermMRU = window.searchTermBox->History();
  Settings("save", window.app, window.database, &window.placement);
  QApplication::quit();
}

void RestartAfterUpdate(AppState& app, SingleInstance& instance, const std::string& program_file) {
  EnterOperation(app, "RestartAfterUpdate");
  // The new copy must find the program free, so this copy gives up being the running one.
  instance.Release();
  SwapInUpdate(program_file, [&app](const Error& error) { ReportUntrappedError(app, error); });
  if (!QProcess::startDetached(QString::fromStdString(program_file), {})) {
    ReportUntrappedError(app,
                         Error{ErrorKind::ReadFailed, "Cannot start " + program_file, ENOEXEC});
  }
}

int RunMainProcedure(int argc, char** argv, const std::function<void()>& when_shown) {
  WatchTheStart();
  const std::shared_future<void> font_configuration = ReadFontConfigurationAhead();
  // The desktop ties the window to the program's entry and icon by these two names.
  QCoreApplication::setApplicationName(VELLUMKIT_WM_CLASS);
  QGuiApplication::setDesktopFileName(VELLUMKIT_APP_ID);
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  MakeDrawingThreads();
  StartAhead ahead(font_configuration);
  QtDesktop desktop;
  QtPrinter printer;
  AppState app;
  app.desktop = &desktop;
  SingleInstance instance;
  if (!instance.IsFirstInstance()) {
    if (!instance.Problem().empty()) return RefuseToStart(app, instance.Problem());
    desktop.Beep();
    return 0;
  }
  app.ProgramFolder =
      ResolveProgramFolder(ProgramFilePath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  MainWindow window(app, printer);
  // The database is read while the window is made; the load in the start-up's own order takes
  // what was read, or reads the file itself when it is not the one the settings name now.
  window.database.ReadAhead(
      ReadSettingsFile(SettingsFilePath(app), app.ProgramFolder).settings.FileName);
  instance.OnActivate([&window] { BringWindowToFront(window); });
  CreateMainWindow(window, &ahead.icons);
  InitialiseMainWindow(window);
  window.LayOut();
  window.show();
  const MainControls& c = window.controls;
  RehearseFirstFrame(
      &window, {c.list, c.toolbar, c.editor, c.searchBox, c.searchButton, c.label, c.statusBar});
  // After the completion of the start-up, which InitialiseMainWindow posted first.
  QMetaObject::invokeMethod(&window, StartIsComplete, Qt::QueuedConnection);
  if (when_shown) QMetaObject::invokeMethod(&window, when_shown, Qt::QueuedConnection);
  // The session ending takes the same close decision as the window's close button.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager& manager) {
                     if (!window.close()) manager.cancel();
                   });
  // The system's request to end takes the same decision without asking anyone.
  TerminationSignals termination;
  EndOnSignal end_on_signal(window, termination);
  application.exec();
  if (app.RestartPending) RestartAfterUpdate(app, instance, ProgramFilePath());
  return 0;
}

}  // namespace vellumkit
