#pragma once

#include <filesystem>
#include <string>

#include "store/notes_table.h"

namespace vellumkit {

class MainWindow;

// The program started offscreen over `table`, saved as a plain database in `folder` (which
// also becomes the program's folder, so its settings file goes there), with no person to
// answer: every question gets OK, every prompt nothing. `settings` are extra lines of the
// settings file.
void StartProgramOver(const NotesTable& table, const std::filesystem::path& folder,
                      MainWindow& window, const std::string& settings = "");

}  // namespace vellumkit
