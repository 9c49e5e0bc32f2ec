/*
 * Carries out the search commands, whether the term comes from the term box, a selected text or
 * the find dialog. SearchFor stores the term in the settings and calls FindSearchTerm, which reads
 * the term and options from there, marks the matching notes, refreshes the views and reports the
 * count. m_dialog ties the commands to the dialog: while it is set, the dialog's boxes override
 * the stored options, and it is cleared when the dialog announces its end.
 */
#include "search/search_commands.h"

#include <QLineEdit>
#include <QTableView>
#include <utility>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/edit_commands.h"
#include "base/screen.h"
#include "base/text_conversion.h"
#include "search/find_dialog.h"
#include "search/search_engine.h"
#include "search/search_term_box.h"
#include "search/unicode_folding.h"
#include "store/database_operations.h"
#include "views/note_list.h"
#include "views/note_views.h"

namespace vellumkit {

SearchCommands::SearchCommands(AppState& app, Database& database, NoteViews& views,
                               SearchTermBox& box, QWidget* main_window, const QFont& control_font,
                               QIcon find_icon)
    : m_app(app),
      m_database(database),
      m_views(views),
      m_box(box),
      m_main_window(main_window),
      m_control_font(control_font),
      m_find_icon(std::move(find_icon)) {}

SearchCommands::~SearchCommands() = default;

void SearchCommands::FindSearchTerm() {
  EnterOperation(m_app, "FindSearchTerm");
  AppSettings& settings = m_app.Settings;
  // Leaves before the dialog's options are taken, so showing all notes does not change the
  // settings.
  if (IsShowAllTerm(settings.SearchTerm)) return ViewAllRecords();
  // While the find dialog is open its boxes decide, and the Settings menu shows them.
  if (m_dialog) {
    m_dialog->TakeOptions(settings);
    if (m_app.screen) m_app.screen->ShowOptions();
  }
  SearchOptions options{.case_sensitive = settings.CaseSensitive == 1,
                        .whole_words = settings.WholeWords == 1,
                        .allow_and_or = settings.AllowANDOR == 1,
                        .mode = settings.SearchMode};
  // Notes are compared in their stored bytes, so the term, the word characters and the folding
  // must all belong to the notes' code page.
  const CodePage code_page = m_database.Notes.TextCodePage();
  const CaseFolding& folding = CaseFoldingOf(code_page);
  const SearchQuery query =
      PrepareQuery(Utf8ToDatabaseBytes(settings.SearchTerm, code_page), options, folding);
  // PrepareQuery may settle on another mode than the one asked for; the settings take it over so
  // that the dialog and the menu show the mode in force.
  if (query.mode != settings.SearchMode) {
    settings.SearchMode = query.mode;
    if (m_dialog) m_dialog->ShowMode(query.mode);
    if (m_app.screen) m_app.screen->ShowOptions();
  }
  // A character that no note can hold can never be found: such a term matches nothing.
  const QString unstorable =
      UnstorableCharacters(QString::fromStdString(settings.SearchTerm), code_page);
  // The mode is replaced in a copy, after the settings took theirs, so kMatchNothing does not end
  // up as the user's search mode. Marking still runs with it.
  SearchQuery searched = query;
  if (!unstorable.isEmpty()) searched.mode = kMatchNothing;
  const std::size_t in_view = MarkMatchingNotes(
      m_database.Notes, searched, options,
      WordCharacters(Utf8ToDatabaseBytes(settings.ValidWordCharacters, code_page)), folding);
  m_views.Refresh();
  // A search marks the database changed whatever it finds, unlike ViewAllRecords, which does so
  // only when a note's mark flips.
  m_database.MarkChanged();
  QString report =
      "Matching Notes: " + QString::fromStdString(FormatProfileNumber(static_cast<int>(in_view)));
  if (!unstorable.isEmpty()) report += "  (no note can hold \"" + unstorable + "\")";
  SetStatusText(m_app, report);
}

void SearchCommands::ViewAllRecords() {
  EnterOperation(m_app, "ViewAllRecords");
  NotesTable& notes = m_database.Notes;
  // Notes are numbered from 1, and the upper bound is itself an index to visit.
  for (std::size_t i = 1; i <= notes.UpperBound(); ++i) {
    if (notes.IsInView(i)) continue;
    notes.SetInView(i, true);
    m_database.MarkChanged();
  }
  m_views.Refresh();
}

void SearchCommands::SearchFor(const QString& term) {
  m_app.Settings.SearchTerm = term.toStdString();
  FindSearchTerm();
}

void SearchCommands::SearchFromBox() {
  m_box.AddTermToHistory();
  SearchFor(m_box.Text());
}

void SearchCommands::OpenSearch(QWidget* field) {
  EnterOperation(m_app, "OpenSearch");
  const QString selected = SelectedText(field);
  // Without a selection the previous term and the notes in view stay as they are.
  if (selected.isEmpty()) return;
  m_box.SetText(selected);
  SearchFor(selected);
}

void SearchCommands::DisplayFind() {
  // One find dialog at a time: a second request leaves the open one alone.
  if (m_dialog) return;
  EnterOperation(m_app, "DisplayFind");
  m_dialog = new FindDialog(m_app.Settings, m_control_font, m_find_icon, m_main_window);
  // The handlers below capture this pointer rather than read m_dialog, which is reset to null when
  // the dialog ends.
  FindDialog* dialog = m_dialog;
  connect(dialog, &FindDialog::searchRequested, this, &SearchCommands::SearchFor);
  connect(dialog, &FindDialog::viewAllRequested, this, &SearchCommands::ViewAllRecords);
  connect(dialog, &FindDialog::closedByCloseBox, this,
          [this] { m_views.List().Widget()->setFocus(); });
  connect(dialog, &FindDialog::contextMenuRequested, this,
          [this, dialog](QPoint at) { emit findBoxContextMenuRequested(dialog->TermBox(), at); });
  // The options chosen in the dialog are kept however it ends, the program's end included.
  connect(dialog, &FindDialog::ending, this, [this, dialog] {
    // The options are read while the controls still exist. Clearing m_dialog then keeps later
    // searches from using a dialog that deletes itself, and lets DisplayFind open a new one.
    dialog->TakeOptions(m_app.Settings);
    m_dialog = nullptr;
    if (m_app.screen) m_app.screen->ShowOptions();
  });
  // Places the dialog 100 pixels right of and 100 above the main window's top left corner: with
  // that corner at (300, 400), it goes to (400, 300).
  dialog->move(m_main_window->mapToGlobal(QPoint(0, 0)) + QPoint(100, -100));
  dialog->show();
}

void SearchCommands::EndFindDialog() {
  // Rejecting goes through FindDialog::done, so the handler for `ending` saves the options and
  // clears m_dialog here too.
  if (m_dialog) m_dialog->reject();
}

}  // namespace vellumkit
