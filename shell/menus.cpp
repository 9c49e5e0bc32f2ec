#include "shell/menus.h"

#include <QMenu>
#include <QToolButton>
#include <initializer_list>

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/dispatch.h"
#include "shell/icons.h"
#include "shell/main_window.h"
#include "shell/toolbar.h"
#include "store/file_commands.h"

namespace vellumkit {

namespace {

struct Item {
  const char* caption;  // "-" for a separator
  int command;
};

constexpr Item kSeparator{"-", 0};

QMenu* MakeMenu(MainWindow& window, std::initializer_list<Item> items) {
  auto* menu = new QMenu(&window);
  for (const Item& item : items) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.caption);
    action->setData(item.command);
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, &window,
                     [command] { MainWindowCommand(command); });
  }
  return menu;
}

// The options that a check mark of the Settings menu mirrors.
struct CheckMark {
  int command;
  int AppSettings::*option;
};

constexpr CheckMark kCheckMarks[] = {
    {kCmdConfirmDelete, &AppSettings::ConfirmDelete},
    {kCmdAutoSave, &AppSettings::AutoSave},
    {kCmdFileInTitle, &AppSettings::FileInTitle},
    {kCmdOnTop, &AppSettings::OnTop},
    {kCmdEventReportOnStartup, &AppSettings::AutoCheckEvents},
    {kCmdAutoPosition, &AppSettings::AutoPosition},
    {kCmdCaseSensitive, &AppSettings::CaseSensitive},
    {kCmdWholeWords, &AppSettings::WholeWords},
    {kCmdAllowAndOr, &AppSettings::AllowANDOR},
    {kCmdResizeAll, &AppSettings::EqualSize},
};

struct SearchModeMark {
  int command;
  int mode;
};

constexpr SearchModeMark kSearchModeMarks[] = {
    {kCmdSearchAsString, 3}, {kCmdSearchAnyTerm, 1}, {kCmdSearchAllTerms, 2}};

}  // namespace

QAction* MenuItem(const QMenu* menu, int command) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->data().toInt() == command) return action;
  }
  return nullptr;
}

void BuildMenus(MainWindow& window) {
  EnterOperation("BuildMenus");
  Menus& m = window.menus;
  m.mnuHelp = MakeMenu(window, {{"Online Update", kCmdOnlineUpdate}});
  m.mnuEvents = MakeMenu(window, {{"Show All Events", kCmdAllEvents}});
  m.mnuBookmark = MakeMenu(window, {{"Clear All Bookmarks", kCmdClearBookmarks},
                                    {"Show All Bookmarks", kCmdShowBookmarks}});
  m.mnuFile = MakeMenu(window, {{"New", kCmdNewDatabase},
                                {"Save", kCmdSave},
                                {"Save As", kCmdSaveAs},
                                kSeparator,
                                {"Back Up", kCmdBackUp}});
  // The history part of the menu is rebuilt each time the menu drops down.
  QObject::connect(m.mnuFile, &QMenu::aboutToShow, m.mnuFile, [] { BuildFileHistory(); });
  m.mnuActions = MakeMenu(window, {{"Select Font", kCmdSelectFont},
                                   kSeparator,
                                   {"Display Event Report", kCmdDisplayEventReport},
                                   {"Display Node Count Report", kCmdCategoryCounts},
                                   kSeparator,
                                   {"Close View Dialogs", kCmdCloseViewWindows},
                                   {"Clear File History", kCmdClearFileHistory},
                                   {"Clear Search Term History", kCmdClearSearchHistory}});
  m.mnuSettings = MakeMenu(window, {{"Confirm Delete", kCmdConfirmDelete},
                                    {"AutoSave On Exit", kCmdAutoSave},
                                    {"FileName In Title", kCmdFileInTitle},
                                    {"On Top", kCmdOnTop},
                                    {"Resize All Controls", kCmdResizeAll},
                                    {"Event Report on Startup", kCmdEventReportOnStartup},
                                    {"AutoPosition View Dialogs", kCmdAutoPosition},
                                    kSeparator,
                                    {"Case Sensitive Search", kCmdCaseSensitive},
                                    {"Whole Word Search", kCmdWholeWords},
                                    {"Allow AND/OR Search", kCmdAllowAndOr},
                                    kSeparator,
                                    {"Search As String", kCmdSearchAsString},
                                    {"Search Any Term", kCmdSearchAnyTerm},
                                    {"Search All Terms", kCmdSearchAllTerms}});
  for (QAction* action : m.mnuSettings->actions()) action->setCheckable(!action->isSeparator());
  m.mnuEditor = MakeMenu(window, {{"Copy", kCmdCopy},
                                  {"Cut", kCmdCut},
                                  {"Paste", kCmdPaste},
                                  kSeparator,
                                  {"Delete", kCmdClear},
                                  kSeparator,
                                  {"Open Selection AS URL", kCmdOpenAsUrl},
                                  {"Send Selection As Email", kCmdSendAsEmail},
                                  kSeparator,
                                  {"Search For Selection", kCmdSearchForSelection}});
  m.mnuViewWindow = MakeMenu(window, {{"Copy", kCmdCopy},
                                      kSeparator,
                                      {"Close Window", kCmdCloseViewWindow},
                                      {"Close All Windows", kCmdCloseViewWindows},
                                      {"Use As First Position", kCmdUseAsFirstPosition},
                                      kSeparator,
                                      {"Open Selection AS URL", kCmdOpenAsUrl},
                                      {"Send Selection As Email", kCmdSendAsEmail}});
  const std::initializer_list<Item> edit_field = {{"Copy", kCmdCopy},
                                                  {"Cut", kCmdCut},
                                                  {"Paste", kCmdPaste},
                                                  kSeparator,
                                                  {"Delete", kCmdClear}};
  m.mnuFindBox = MakeMenu(window, edit_field);
  m.mnuSearchBox = MakeMenu(window, edit_field);
  m.mnuList = MakeMenu(window, {{"Check All", kCmdCheckAll},
                                {"UnCheck All", kCmdUncheckAll},
                                kSeparator,
                                {"Copy", kCmdCopyFromViews},
                                {"Print", kCmdPrint}});
  m.mnuTree = MakeMenu(window, {{"Expand All Categories", kCmdExpandAll},
                                {"Collapse All Categories", kCmdCollapseAll},
                                kSeparator,
                                {"Collapse All Other Categories", kCmdCollapseOthers},
                                kSeparator,
                                {"Copy", kCmdCopyFromViews},
                                {"Print", kCmdPrint}});
  window.sortArrowImages[0] = ResourceIcon("xsortup", 16);
  window.sortArrowImages[1] = ResourceIcon("xsortdown", 16);
  AttachDropDownMenus(window);
}

void SetMenus() {
  EnterOperation("SetMenus");
  MainWindow* window = App().mainWindow;
  if (!window || !window->menus.mnuSettings) return;
  const AppSettings& settings = App().Settings;
  window->toolButtons.value(kCmdEncrypt)->setChecked(App().Store.SaveEncrypted);
  for (const CheckMark& mark : kCheckMarks) {
    MenuItem(window->menus.mnuSettings, mark.command)->setChecked(settings.*mark.option == 1);
  }
  for (const SearchModeMark& mark : kSearchModeMarks) {
    MenuItem(window->menus.mnuSettings, mark.command)->setChecked(settings.SearchMode == mark.mode);
  }
}

}  // namespace vellumkit
