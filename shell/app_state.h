#pragma once

#include <string>

#include "search/search_texts.h"
#include "shell/app_settings.h"
#include "store/notes_table.h"

namespace vellumkit {

class Desktop;
class MainWindow;

// The state of the running program: one of it, living as long as the process.
struct AppState {
  NotesTable Notes = NotesTable::Empty();
  // The notes' searchable texts, kept from one search to the next while the notes stay.
  SearchTextCache SearchTexts;
  StoreState Store;
  AppSettings Settings;
  // Where the settings file, the backups and "NoName.txt" live, with a trailing "/".
  std::string ProgramFolder;
  Desktop* desktop = nullptr;
  MainWindow* mainWindow = nullptr;
  // The operation entered last, named in the report of an unexpected error.
  std::string LastOperation;
  // Set by the online update when the user accepts installing a downloaded version.
  bool RestartPending = false;
};

AppState& App();

}  // namespace vellumkit
