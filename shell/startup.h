#pragma once

#include <functional>
#include <string>

namespace vellumkit {

class IconsDrawnAhead;
class MainWindow;
class SingleInstance;
struct AppState;

// The whole life of the program; returns the process's exit code. `when_shown`, when
// given, runs once the start-up is complete and the window shown (a benchmark ends there).
int RunMainProcedure(int argc, char** argv, const std::function<void()>& when_shown = {});

// What keeps the program from starting is said on standard error and in a box; the exit
// status, 1.
int RefuseToStart(const AppState& app, const std::string& problem);

// Makes the main window's frame, not yet shown: place, marker, icon, the label, the
// toolbar and the status bar. Its icons are taken from `icons_ahead` where they were drawn
// ahead; it outlives the window.
void CreateMainWindow(MainWindow& window, const IconsDrawnAhead* icons_ahead = nullptr);

// The window's initialisation, in order: settings, title, menus, controls, fonts, keys,
// the database, the list and the editor; once the window has shown its first frame, the tree
// is built and the start-up completed.
void InitialiseMainWindow(MainWindow& window);

// Completes the start-up once the window is shown: the last selection (in the editor too),
// the optional event report, the focus, the dirty indicator and the collapsed tree.
void CompleteStartup(MainWindow& window);

// Whether a close may go ahead: saves first (or asks) when there are unsaved changes.
bool CloseDecision(MainWindow& window);

// The window's end: ends the find dialog (keeping its options), takes the last selection,
// the column widths and the term history into the settings and writes the settings file.
void DestroyMainWindow(MainWindow& window);

// Puts the downloaded version in place of `program_file` (the running program's) and
// starts it.
void RestartAfterUpdate(AppState& app, SingleInstance& instance, const std::string& program_file);

}  // namespace vellumkit
