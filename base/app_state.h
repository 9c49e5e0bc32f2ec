#pragma once

#include <QString>
#include <string>

#include "base/app_settings.h"
#include "base/atomic_file.h"
#include "base/memory_check.h"

namespace vellumkit {

class Desktop;
class Screen;

// What every part of the running program works with besides the notes: the settings, the
// program's folder, the seams to the desktop and the screen that shows what operations
// report. The main procedure makes the program's one and each test its own; every part is
// handed it when it is made.
struct AppState {
  AppSettings Settings;
  // Where the settings file, the backups and "NoName.txt" live, with a trailing "/".
  std::string ProgramFolder;
  // The operation entered last, named in the report of an unexpected error.
  std::string LastOperation;
  // Set by the online update when the user accepts installing a downloaded version.
  bool RestartPending = false;
  Desktop* desktop = nullptr;
  // The main window while there is one; with none (a tool, a test of the store alone)
  // nothing is shown.
  Screen* screen = nullptr;
  // The system calls that every save makes and the check of free memory that every load
  // makes: the system's own, or a test's that makes one of them fail.
  FileSystemCalls FileCalls = SystemFileCalls();
  MemoryCheck FitsInMemory = FitsIntoAvailableMemory;
};

// The status-bar text, when there is a main window to show it.
void SetStatusText(const AppState& app, const QString& text);

}  // namespace vellumkit
