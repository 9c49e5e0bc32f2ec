#pragma once

#include <string>

#include "search/search_texts.h"
#include "shell/app_settings.h"
#include "store/notes_table.h"

namespace vellumkit {

class Desktop;
class Printer;
class Screen;

// The state of the running program: the open database, the settings and the seams to the
// outside. The program and each test set it up afresh; the windows live elsewhere, owned by
// the main window.
struct AppState {
  // Replaced or shrunk only through ReplaceNotes and RemoveNotes, which first make the views
  // let go of the old rows.
  NotesTable Notes = NotesTable::Empty();
  // The notes' searchable texts, kept from one search to the next while the notes stay.
  SearchTextCache SearchTexts;
  StoreState Store;
  AppSettings Settings;
  // Where the settings file, the backups and "NoName.txt" live, with a trailing "/".
  std::string ProgramFolder;
  // The operation entered last, named in the report of an unexpected error.
  std::string LastOperation;
  // Set by the online update when the user accepts installing a downloaded version.
  bool RestartPending = false;
  Desktop* desktop = nullptr;
  Printer* printer = nullptr;
  Screen* screen = nullptr;
};

AppState& App();

}  // namespace vellumkit
