#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "store/notes_table.h"

namespace vellumkit {

class MainWindow;

// The program started offscreen over `table`, saved as a plain database in `folder`, with
// no person to answer: every question gets OK, every prompt nothing. `settings` are extra
// lines of the settings file.
void StartProgramOver(const NotesTable& table, const std::filesystem::path& folder,
                      MainWindow& window, const std::string& settings = "");

// The best of `runs` timings of `work`, in seconds.
double BestOf(int runs, const std::function<void()>& work);

// A table of `notes` notes in 50 categories, with a few words that searches look for.
NotesTable MakeBenchTable(int notes);

}  // namespace vellumkit
