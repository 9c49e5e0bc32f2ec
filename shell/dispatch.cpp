#include "shell/dispatch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeView>
#include <QUrl>

#include "search/find_dialog.h"
#include "search/find_search_term.h"
#include "search/search_term_box.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/debug_trace.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/message_boxes.h"
#include "shell/window_layout.h"
#include "store/database_operations.h"
#include "store/file_commands.h"
#include "store/sample_builder.h"
#include "views/category_tree.h"
#include "views/note_editing.h"
#include "views/note_list.h"

#ifndef VELLUMKIT_WEB_HOST
#error "VELLUMKIT_WEB_HOST names the program's web site; the build sets it"
#endif

namespace vellumkit {

namespace {

void Flip(int& option) {
  option ^= 1;
  SetMenus();
}

void ApplyOnTop() {
  MainWindow* window = App().mainWindow;
  const bool visible = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, App().Settings.OnTop == 1);
  if (visible) window->show();  // changing the flag hides a shown window
}

void OpenHelpPage() {
  App().desktop->OpenAddress(QUrl(QString("http://") + VELLUMKIT_WEB_HOST + "/sw/vellumkit.htm"));
}

// The edit commands act on whichever edit field has the keyboard focus.
void EditFocusedField(int command) {
  QWidget* focused = QApplication::focusWidget();
  if (auto* box = qobject_cast<QComboBox*>(focused)) focused = box->lineEdit();
  Desktop& desktop = *App().desktop;
  if (auto* line = qobject_cast<QLineEdit*>(focused)) {
    if (line->isReadOnly() && command != kCmdCopy) return;
    switch (command) {
      case kCmdCut:
        if (line->hasSelectedText()) desktop.SetClipboardText(line->selectedText());
        line->del();
        return;
      case kCmdCopy:
        if (line->hasSelectedText()) desktop.SetClipboardText(line->selectedText());
        return;
      case kCmdPaste:
        return line->insert(desktop.ClipboardText());
      case kCmdClear:
        if (line->hasSelectedText()) line->del();
        return;
    }
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(focused)) {
    QTextCursor cursor = edit->textCursor();
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
    if (edit->isReadOnly() && command != kCmdCopy) return;
    switch (command) {
      case kCmdCut:
      case kCmdCopy:
        if (cursor.hasSelection()) desktop.SetClipboardText(selected);
        if (command == kCmdCopy) return;
        [[fallthrough]];
      case kCmdClear:
        if (cursor.hasSelection()) cursor.removeSelectedText();
        return;
      case kCmdPaste:
        return edit->insertPlainText(desktop.ClipboardText());
    }
  }
}

void SearchFor(const std::string& term) {
  App().Settings.SearchTerm = term;
  FindSearchTerm();
}

bool ListHasFocus() {
  const MainWindow* window = App().mainWindow;
  return window->controls.list && window->controls.list->hasFocus();
}

}  // namespace

void MainWindowCommand(int command) {
  AppState& app = App();
  MainWindow* window = app.mainWindow;
  if (!window) return;
  AppSettings& options = app.Settings;
  switch (command) {
    case kCmdEnter:
      if (window->controls.searchBox->hasFocus()) {
        AddTermToHistory();
        return SearchFor(SearchBoxText());
      }
      return;
    case kCmdEscape:
      return EndFindDialog();
    case kCmdEditorChanged:
      return ApplyChanges();
    case kCmdSearchBoxPicked:
    case kCmdSearch:
      return SearchFor(SearchBoxText());
    case kCmdViewAll:
      return ViewAllRecords();
    case kCmdFind:
      return DisplayFind();
    case kCmdSearchForSelection:
      return OpenSearch();
    case kCmdAddNote:
      return AddNewRecord();
    case kCmdDelete:
      return ListHasFocus() ? DeleteChecked() : EditFocusedField(kCmdClear);
    case kCmdCollapse:
    case kCmdCollapseAll:
      return CollapseAllCategories();
    case kCmdCollapseOthers:
      return CollapseOtherCategories();
    case kCmdExpandAll:
      return ExpandAllCategories();
    case kCmdCheckAll:
      return CheckAll();
    case kCmdUncheckAll:
      return UncheckAll();
    case kCmdEncrypt:
      app.Store.SaveEncrypted = !app.Store.SaveEncrypted;
      app.Store.IsDirty = true;
      SetDirty();
      return SetMenus();
    case kCmdOnTopButton:
    case kCmdOnTop:
      options.OnTop ^= 1;
      ApplyOnTop();
      return SetMenus();
    case kCmdHelp:
      return OpenHelpPage();
    case kCmdAutoSave:
      return Flip(options.AutoSave);
    case kCmdConfirmDelete:
      return Flip(options.ConfirmDelete);
    case kCmdDebugTrace:
      return ToggleDebugTrace();
    case kCmdAutoPosition:
      return Flip(options.AutoPosition);
    case kCmdFileInTitle:
      Flip(options.FileInTitle);
      return SetWindowTitle();
    case kCmdOpen:
      return OpenDatabase();
    case kCmdSampleDatabase:
      return RunTest();
    case kCmdBackUp:
      return BackupDatabase();
    case kCmdNewDatabase:
      return NewDatabase();
    case kCmdSave:
      return SaveDatabase();
    case kCmdSaveAs:
      return SaveDataToFileAs();
    case kCmdSelectFont:
      return SelectMainFont();
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdClear:
      return EditFocusedField(command);
    case kCmdCaseSensitive:
      return Flip(options.CaseSensitive);
    case kCmdWholeWords:
      return Flip(options.WholeWords);
    case kCmdEventReportOnStartup:
      return Flip(options.AutoCheckEvents);
    case kCmdFocusSearchBox:
      if (window->controls.searchBox) window->controls.searchBox->setFocus();
      return;
    case kCmdClearFileHistory:
      for (std::string& entry : options.FileMRU) entry.clear();
      return;
    case kCmdClearSearchHistory:
      window->controls.searchBox->clear();
      window->controls.searchBox->clearEditText();
      return;
    case kCmdSearchAsString:
      options.SearchMode = 3;
      return SetMenus();
    case kCmdSearchAllTerms:
      options.SearchMode = 2;
      return SetMenus();
    case kCmdSearchAnyTerm:
      options.SearchMode = 1;
      return SetMenus();
    case kCmdAllowAndOr:
      return Flip(options.AllowANDOR);
    case kCmdResizeAll:
      Flip(options.EqualSize);
      return ResizeWindow();
    case kCmdWideControls:
      Flip(options.WideControls);
      return ResizeWindow();
    default:
      if (command >= kCmdFileHistory1 && command <= kCmdFileHistory5) return TakeFile(command);
      return;
  }
}

void ShowViewContextMenu(const QWidget* control, const QPoint& global_position) {
  const MainWindow* window = App().mainWindow;
  const MainControls& c = window->controls;
  const bool row_selected =
      c.list && c.list->selectionModel() && c.list->selectionModel()->hasSelection();
  if (control == c.list && row_selected) {
    window->menus.mnuList->popup(global_position);
  } else if (control == c.tree && row_selected && c.tree->currentIndex().parent().isValid()) {
    window->menus.mnuTree->popup(global_position);  // a note, not a category, is selected
  }
}

}  // namespace vellumkit
