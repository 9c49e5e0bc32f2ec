/*
 * Builds the table through which a command number reaches the part of the program that does the
 * work. The handlers hold references to the window, its state and its parts, so these must outlive
 * the table. Commands that depend on the keyboard focus look it up when they run, not when the
 * table is built. Option commands change the settings in place and then let the window follow.
 * Since a second route for the same number aborts the program, a new command needs an identifier
 * not yet routed here.
 */
#include "shell/dispatch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QUrl>

#include "base/app_state.h"
#include "base/commands.h"
#include "base/desktop.h"
#include "base/edit_commands.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/program_version.h"
#include "events/event_commands.h"
#include "search/search_commands.h"
#include "search/search_term_box.h"
#include "services/online_update.h"
#include "services/send_email.h"
#include "shell/main_window.h"
#include "store/database_operations.h"
#include "store/file_commands.h"
#include "store/sample_builder.h"
#include "views/category_tree.h"
#include "views/note_editor.h"
#include "views/note_list.h"
#include "views/note_views.h"
#include "windows/editor_actions.h"
#include "windows/view_windows.h"

#ifndef VELLUMKIT_WEB_HOST
#error "VELLUMKIT_WEB_HOST names the program's web site; the build sets it"
#endif

namespace vellumkit {

namespace {

// A null widget counts as not focused.
bool HasFocus(const QWidget* widget) { return widget && widget->hasFocus(); }

}  // namespace

CommandTable BuildCommandTable(MainWindow& w) {
  AppState& app = w.app;
  Database& database = w.database;
  AppSettings& options = app.Settings;
  // The views, the search and the files are dereferenced here, as are the events and the view
  // windows further down, so they must exist before the table is built. The search term box and
  // the online update are reached through `w` only when a command runs.
  NoteViews& views = *w.views;
  SearchCommands& search = *w.search;
  FileCommands& files = *w.files;
  // An option switch: flipped, and the check marks follow.
  const auto flip = [&w](int& option) {
    // The option must hold 0 or 1 for this to act as a switch: 0 becomes 1 and 1 becomes 0, but 2
    // would become 3.
    option ^= 1;
    w.ShowOptions();
  };
  // The three search modes exclude one another, so choosing one overwrites the number instead of
  // flipping a switch.
  const auto set_mode = [&w, &options](int mode) {
    options.SearchMode = mode;
    w.ShowOptions();
  };

  CommandTable table;
  table.Route(kCmdEnter, [&w, &search] {
    // Enter in the note list stands for the view command; in the search field it starts the
    // search. With the focus anywhere else it does nothing.
    if (HasFocus(w.controls.list)) return w.Command(kCmdViewNote);
    if (HasFocus(w.searchTermBox->Field())) search.SearchFromBox();
  });
  table.Route(kCmdEscape, [&search] { search.EndFindDialog(); });
  table.Route(kCmdEditorChanged, [&views] { views.ApplyChanges(); });
  table.Route({kCmdSearchBoxPicked, kCmdSearch},
              [&w, &search] { search.SearchFor(w.searchTermBox->Text()); });
  table.Route(kCmdViewAll, [&search] { search.ViewAllRecords(); });
  table.Route(kCmdFind, [&search] { search.DisplayFind(); });
  table.Route(kCmdSearchForSelection,
              [&search] { search.OpenSearch(QApplication::focusWidget()); });
  table.Route(kCmdAddNote, [&views] { views.AddNewRecord(); });
  table.Route(kCmdDelete, [&w, &views, &app] {
    // The same key serves two purposes: in the note list it goes to the checked notes, elsewhere
    // it acts as kCmdClear on the focused widget. focusWidget() is null when no widget of the
    // program has the focus, and that null is passed on.
    if (HasFocus(w.controls.list)) return views.DeleteChecked();
    EditField(QApplication::focusWidget(), kCmdClear, *app.desktop);
  });
  table.Route({kCmdCollapse, kCmdCollapseAll}, [&views] { views.Tree().CollapseAllCategories(); });
  table.Route(kCmdCollapseOthers, [&views] { views.Tree().CollapseOtherCategories(); });
  table.Route(kCmdExpandAll, [&views] { views.Tree().ExpandAllCategories(); });
  table.Route(kCmdCheckAll, [&views] { views.List().CheckAll(); });
  table.Route(kCmdUncheckAll, [&views] { views.List().UncheckAll(); });
  table.Route(kCmdEncrypt, [&w, &database] {
    // Encryption belongs to the database's store, not to the settings, so switching it also marks
    // the database as changed.
    database.Store.SaveEncrypted = !database.Store.SaveEncrypted;
    database.MarkChanged();
    w.ShowOptions();
  });
  table.Route({kCmdOnTopButton, kCmdOnTop}, [&w, &options] {
    // The flip comes first, so that both the window's on-top state and the check marks are brought
    // in line with the new value.
    options.OnTop ^= 1;
    w.ApplyOnTop();
    w.ShowOptions();
  });
  table.Route(kCmdHelp, [&app] {
    const QUrl page(QString("http://") + VELLUMKIT_WEB_HOST + "/sw/vellumkit.htm");
    // The message box appears only when the desktop reports that the page could not be opened.
    if (app.desktop->OpenAddress(page)) return;
    MsgBoxX(app, "No program could open the help page " + page.toString() + ".",
            mb::kOk | mb::kIconExclamation, "Help");
  });
  // `flip` is copied into each handler because it is a local of this function. Capturing `options`
  // by reference is different: it is itself a reference, so the handler refers to app.Settings,
  // which stays after the return.
  table.Route(kCmdAutoSave, [flip, &options] { flip(options.AutoSave); });
  table.Route(kCmdStrongEncryption, [flip, &options] { flip(options.StrongEncryption); });
  table.Route(kCmdConfirmDelete, [flip, &options] { flip(options.ConfirmDelete); });
  table.Route(kCmdDebugTrace, [&w] { w.trace.Toggle(); });
  table.Route(kCmdAutoPosition, [flip, &options] { flip(options.AutoPosition); });
  table.Route(kCmdFileInTitle, [flip, &w, &options] {
    // The title is rebuilt after the flip, so that it shows the new setting.
    flip(options.FileInTitle);
    w.ShowTitle();
  });
  table.Route(kCmdOpen, [&files] { files.OpenDatabase(); });
  // RunTest: the sample builder, and nothing else.
  table.Route(kCmdSampleDatabase, [&app, &database, &views] {
    // The views are refreshed only when the builder returns true.
    if (BuildSampleDatabase(app, database)) views.Refresh();
  });
  table.Route(kCmdBackUp, [&files] { files.BackupDatabase(); });
  table.Route(kCmdNewDatabase, [&files] { files.NewDatabase(); });
  table.Route(kCmdSave, [&files] { files.SaveDatabase(); });
  table.Route(kCmdSaveAs, [&files] { files.SaveDataToFileAs(); });
  table.Route(kCmdReload, [&files] { files.ReloadDatabase(); });
  table.Route(kCmdSelectFont, [&app] { SelectMainFont(app); });
  // The edit commands act on whichever edit field has the keyboard focus.
  for (int command : {kCmdCut, kCmdCopy, kCmdPaste, kCmdClear}) {
    // `command` is captured by value: the loop variable changes with each pass and is gone when
    // the handler runs.
    table.Route(command,
                [&app, command] { EditField(QApplication::focusWidget(), command, *app.desktop); });
  }
  table.Route(kCmdCaseSensitive, [flip, &options] { flip(options.CaseSensitive); });
  table.Route(kCmdWholeWords, [flip, &options] { flip(options.WholeWords); });
  table.Route(kCmdEventReportOnStartup, [flip, &options] { flip(options.AutoCheckEvents); });
  table.Route(kCmdFocusSearchBox, [&w] { w.controls.searchBox->setFocus(); });
  table.Route(kCmdClearFileHistory, [&files] { files.ClearFileHistory(); });
  table.Route(kCmdClearSearchHistory, [&w] { w.searchTermBox->ClearHistory(); });
  table.Route(kCmdSearchAsString, [set_mode] { set_mode(3); });
  table.Route(kCmdSearchAllTerms, [set_mode] { set_mode(2); });
  table.Route(kCmdSearchAnyTerm, [set_mode] { set_mode(1); });
  table.Route(kCmdAllowAndOr, [flip, &options] { flip(options.AllowANDOR); });
  table.Route(kCmdResizeAll, [flip, &w, &options] {
    // The layout is computed after the flip, as it is for the wide controls below.
    flip(options.EqualSize);
    w.LayOut();
  });
  table.Route(kCmdWideControls, [flip, &w, &options] {
    flip(options.WideControls);
    w.LayOut();
  });
  // The history identifiers must be consecutive numbers, with no other command's between them.
  // Each handler passes on its own identifier, which tells TakeFile the entry that was picked.
  for (int command = kCmdFileHistory1; command <= kCmdFileHistory5; ++command) {
    table.Route(command, [&files, command] { files.TakeFile(command); });
  }

  // The events, the bookmarks and the count reports.
  EventCommands& events = *w.events;
  table.Route({kCmdEventReport, kCmdDisplayEventReport},
              [&events] { events.DisplayEventReport(); });
  table.Route(kCmdAllEvents, [&events] { events.DisplayAllEvents(); });
  table.Route(kCmdAddBookmark, [&events] { events.AddBookmark(); });
  table.Route(kCmdShowBookmarks, [&events] { events.ShowAllBookmarks(); });
  table.Route(kCmdClearBookmarks, [&events] { events.ClearAllBookmarks(); });
  table.Route(kCmdCategoryCounts, [&events] { events.DisplayCategoryCounts(); });

  // The view windows, and the actions on the editor's or the focused field's selection.
  ViewWindows& view_windows = *w.viewWindows;
  // The editor is fetched once, so this reference must stay valid as long as the table. The tree
  // and the list are instead asked of `views` each time a command runs.
  const NoteEditor& editor = views.Editor();
  table.Route(kCmdViewNote, [&view_windows] { view_windows.ViewSelectedNote(); });
  table.Route(kCmdCloseViewWindow, [&view_windows] { view_windows.CloseViewWindow(); });
  table.Route(kCmdUseAsFirstPosition, [&view_windows] { view_windows.UseAsFirstPosition(); });
  table.Route({kCmdCloseViewWindowsButton, kCmdCloseViewWindows},
              [&view_windows] { view_windows.CloseAllViewWindows(); });
  table.Route({kCmdCopySelection, kCmdCopyFromViews},
              [&editor, &app] { CopySelection(app, editor); });
  // Copying and printing work from the editor passed here, while the address and e-mail commands
  // below take the focused widget. `w.printer` is read when the command runs.
  table.Route({kCmdPrintSelection, kCmdPrint},
              [&editor, &app, &w] { PrintSelection(app, editor, w.printer); });
  table.Route(kCmdOpenAsUrl, [&app] { OpenSelectionAsUrl(app, QApplication::focusWidget()); });
  table.Route(kCmdSendAsEmail, [&app] { SendSelectionAsEmail(app, QApplication::focusWidget()); });
  table.Route(kCmdEmail, [&editor, &app] { SendEmail(app, editor); });

  // The online update.
  table.Route(kCmdOnlineUpdate, [&w] { w.onlineUpdate->CheckForUpdate(kProgramVersion); });
  return table;
}

void ShowViewContextMenu(MainWindow& window, int control, QPoint global_position) {
  // Row 0 is a valid selection; a negative number means none. The tree's menu needs a selected row
  // as well as a selected note.
  const bool row_selected = window.views->List().SelectedRow() >= 0;
  if (control == kNoteList && row_selected) {
    // popup() returns at once, without waiting for a choice.
    window.menus.mnuList->popup(global_position);
  } else if (control == kCategoryTree && row_selected && window.views->Tree().NoteSelected()) {
    window.menus.mnuTree->popup(global_position);
  }
}

}  // namespace vellumkit
