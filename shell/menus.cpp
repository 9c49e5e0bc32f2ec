/*
 * Builds the pop-up menus from lists of captions and commands, and sets the check marks of the
 * Settings menu from the stored options. The command number ties the two together: it is kept as
 * the action's data, sent to the sink when the item is chosen, and used by MenuItem to find the
 * action again. BuildMenus has to run before SetMenus, which looks its items up in the finished
 * Settings menu. Choosing an item changes no option here; that is left to whoever receives the
 * command.
 */
#include "shell/menus.h"

#include <QMenu>
#include <initializer_list>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/debug_trace.h"
#include "shell/accelerators.h"

namespace vellumkit {

namespace {

struct Item {
  const char* caption;  // "-" for a separator
  // 0 is what makes MakeMenu add a separator; the caption is not looked at then.
  int command;
};

constexpr Item kSeparator{"-", 0};

// The key beside the item, its text unchanged. The key itself is the window's (an
// accelerator): the item's own shortcut belongs to no focused widget, so it never competes.
void ShowAccelerator(QAction* action, int command) {
  // An empty sequence means that the command has no key, and the item shows its caption alone.
  const QKeySequence key = AcceleratorOf(command);
  if (key.isEmpty()) return;
  action->setShortcut(key);
  action->setShortcutContext(Qt::WidgetShortcut);
  // Whether a context menu shows shortcuts otherwise depends on the platform and style.
  action->setShortcutVisibleInContextMenu(true);
}

// The menu belongs to `parent`, and its items keep the order of the list.
QMenu* MakeMenu(QWidget* parent, const CommandSink& send, std::initializer_list<Item> items) {
  auto* menu = new QMenu(parent);
  for (const Item& item : items) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.caption);
    action->setData(item.command);
    ShowAccelerator(action, item.command);
    const int command = item.command;
    // The lambda holds copies of the sink and the command, because `send` and `item` are
    // references that need not outlive this call. With the menu as context object, the connection
    // ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [send, command] { send(command); });
  }
  return menu;
}
// The options that a check mark of the Settings menu mirrors.
struct CheckMark {
  int command;
  // A pointer to member lets one loop read a different field for each row.
  int AppSettings::*option;
};

// Each command listed here must also be an item of the Settings menu in BuildMenus: SetMenus uses
// the action it looks up without a null test. The same holds for kSearchModeMarks.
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
    {kCmdStrongEncryption, &AppSettings::StrongEncryption},
};

struct SearchModeMark {
  int command;
  int mode;
};

// The modes don't follow the menu's order. A SearchMode of 2 ticks "Search All Terms" alone, and a
// value outside 1 to 3 ticks none of the three.
constexpr SearchModeMark kSearchModeMarks[] = {
    {kCmdSearchAsString, 3}, {kCmdSearchAnyTerm, 1}, {kCmdSearchAllTerms, 2}};

}  // namespace

// Returns the first match. The menu has to be named because commands recur: kCmdCopy, for one, is
// in the editor's menu and in the view window's.
QAction* MenuItem(const QMenu* menu, int command) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->data() == QVariant(command)) return action;
  }
  return nullptr;
}

Menus BuildMenus(AppState& app, QWidget* parent, const CommandSink& send) {
  EnterOperation(app, "BuildMenus");
  Menus m;
  // Holds `send` by reference, which is enough because the lambda is used only within this call.
  const auto make = [parent, &send](std::initializer_list<Item> items) {
    return MakeMenu(parent, send, items);
  };
  m.mnuHelp = make({{"Online Update", kCmdOnlineUpdate}});
  m.mnuEvents = make({{"Show All Events", kCmdAllEvents}});
  m.mnuBookmark = make(
      {{"Clear All Bookmarks", kCmdClearBookmarks}, {"Show All Bookmarks", kCmdShowBookmarks}});
  m.mnuFile = make({{"New", kCmdNewDatabase},
                    {"Save", kCmdSave},
                    {"Save As", kCmdSaveAs},
                    {"Reload", kCmdReload},
                    kSeparator,
                    {"Back Up", kCmdBackUp}});
  m.mnuActions = make({{"Select Font", kCmdSelectFont},
                       kSeparator,
                       {"Display Event Report", kCmdDisplayEventReport},
                       {"Display Node Count Report", kCmdCategoryCounts},
                       kSeparator,
                       {"Close View Dialogs", kCmdCloseViewWindows},
                       {"Clear File History", kCmdClearFileHistory},
                       {"Clear Search Term History", kCmdClearSearchHistory}});
  m.mnuSettings = make({{"Confirm Delete", kCmdConfirmDelete},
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
                        {"Search All Terms", kCmdSearchAllTerms},
                        kSeparator,
                        {"Strong Encryption", kCmdStrongEncryption}});
  // Qt flips the mark of a checkable item as soon as it is chosen, whatever becomes of the option,
  // so SetMenus must run for the marks to match the options again. An item missing from both mark
  // tables would keep its flipped mark.
  for (QAction* action : m.mnuSettings->actions()) action->setCheckable(!action->isSeparator());
  m.mnuEditor = make({{"Copy", kCmdCopy},
                      {"Cut", kCmdCut},
                      {"Paste", kCmdPaste},
                      kSeparator,
                      {"Delete", kCmdClear},
                      kSeparator,
                      {"Open Selection AS URL", kCmdOpenAsUrl},
                      {"Send Selection As Email", kCmdSendAsEmail},
                      kSeparator,
                      {"Search For Selection", kCmdSearchForSelection}});
  m.mnuViewWindow = make({{"Copy", kCmdCopy},
                          kSeparator,
                          {"Close Window", kCmdCloseViewWindow},
                          {"Close All Windows", kCmdCloseViewWindows},
                          {"Use As First Position", kCmdUseAsFirstPosition},
                          kSeparator,
                          {"Open Selection AS URL", kCmdOpenAsUrl},
                          {"Send Selection As Email", kCmdSendAsEmail}});
  // Both fields get the same items but a menu of their own. The list is a named variable, so its
  // elements last until both calls have read them.
  const std::initializer_list<Item> edit_field = {{"Copy", kCmdCopy},
                                                  {"Cut", kCmdCut},
                                                  {"Paste", kCmdPaste},
                                                  kSeparator,
                                                  {"Delete", kCmdClear}};
  m.mnuFindBox = make(edit_field);
  m.mnuSearchBox = make(edit_field);
  m.mnuList = make({{"Check All", kCmdCheckAll},
                    {"UnCheck All", kCmdUncheckAll},
                    kSeparator,
                    {"Copy", kCmdCopyFromViews},
                    {"Print", kCmdPrint}});
  m.mnuTree = make({{"Expand All Categories", kCmdExpandAll},
                    {"Collapse All Categories", kCmdCollapseAll},
                    kSeparator,
                    {"Collapse All Other Categories", kCmdCollapseOthers},
                    kSeparator,
                    {"Copy", kCmdCopyFromViews},
                    {"Print", kCmdPrint}});
  return m;
}

// Can be repeated after any change of options, since each mark is set anew, on or off. setChecked
// does not emit triggered, so no command is sent from here.
void SetMenus(AppState& app, const Menus& menus) {
  EnterOperation(app, "SetMenus");
  const AppSettings& settings = app.Settings;
  for (const CheckMark& mark : kCheckMarks) {
    // Only the value 1 ticks an item; 0 or any other number leaves it clear.
    MenuItem(menus.mnuSettings, mark.command)->setChecked(settings.*mark.option == 1);
  }
  for (const SearchModeMark& mark : kSearchModeMarks) {
    MenuItem(menus.mnuSettings, mark.command)->setChecked(settings.SearchMode == mark.mode);
  }
}

}  // namespace vellumkit
