/*
 * Runs a search over the notes held in the global application state, or puts them all back in
 * view. FindSearchTerm gathers the options, lets PrepareQuery settle the mode and marks the
 * matching notes; ViewAllRecords sets the marks directly. Both refresh the views only after the
 * marks are set, since the views are loaded anew from them.
 */
#include "search/find_search_term.h"

#include <utility>

#include "search/find_dialog.h"
#include "search/search_engine.h"
#include "search/search_texts.h"
#include "shell/app_state.h"
#include "shell/debug_trace.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "store/database_operations.h"
#include "store/windows1252.h"
#include "views/category_tree.h"
#include "views/note_editing.h"
#include "views/note_list.h"

namespace vellumkit {

namespace {

void RefreshViews() {
  LoadList();
  LoadTree();
  SelectTreeNode();
  LoadText();
}

}  // namespace

void FindSearchTerm() {
  EnterOperation("FindSearchTerm");
  AppState& app = App();
  AppSettings& settings = app.Settings;
  // This term branches off before the find dialog's options are taken, so showing all notes leaves
  // the settings as they are.
  if (settings.SearchTerm == "..all") return ViewAllRecords();
  TakeOptionsFromFindDialog(settings);
  SearchOptions options{.case_sensitive = settings.CaseSensitive == 1,
                        .whole_words = settings.WholeWords == 1,
                        .allow_and_or = settings.AllowANDOR == 1,
                        .mode = settings.SearchMode};
  const SearchQuery query = PrepareQuery(Utf8ToWindows1252(settings.SearchTerm), options);
  // PrepareQuery may settle on another mode than the one asked for; the settings, the dialog and
  // the menus then follow it.
  if (query.mode != settings.SearchMode) {
    settings.SearchMode = query.mode;
    ShowSearchModeInFindDialog(query.mode);
    SetMenus();
  }
  // The options still hold the requested mode, so they are brought in line before marking.
  options.mode = query.mode;
  const std::size_t in_view = MarkMatchingNotes(
      app.Notes, query, options, WordCharacters(Utf8ToWindows1252(settings.ValidWordCharacters)),
      &app.SearchTexts.For(app.Notes, !options.case_sensitive));
  RefreshViews();
  app.Store.IsDirty = true;
  SetDirty();
  SetHeaderCount();
  SetStatusText(QString("Matching Notes: ") +
                QString::fromStdString(FormatProfileNumber(static_cast<int>(in_view))));
}

void ViewAllRecords() {
  EnterOperation("ViewAllRecords");
  AppState& app = App();
  for (std::size_t i = 1; i <= app.Notes.UpperBound(); ++i) {
    if (IsInView(std::as_const(app.Notes)[i])) continue;
    app.Notes.SetInView(i, true);
    app.Store.IsDirty = true;
    SetDirty();
  }
  RefreshViews();
  SetHeaderCount();
}

}  // namespace vellumkit
