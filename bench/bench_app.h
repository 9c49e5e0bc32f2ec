#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/app_state.h"
#include "store/notes_table.h"

namespace vellumkit {

class Desktop;
class MainWindow;
class Printer;

// The program offscreen with no person to answer: every question gets OK, every prompt
// nothing, and nothing is printed.
class BenchProgram {
 public:
  BenchProgram();
  ~BenchProgram();

  // Starts the program over `table`, saved as a plain database in `folder` (which also
  // becomes the program's folder, so its settings file goes there); `settings` are extra
  // lines of the settings file.
  void StartOver(const NotesTable& table, const std::filesystem::path& folder,
                 const std::string& settings = "");

  AppState& State() { return m_state; }
  MainWindow& Window() { return *m_window; }

 private:
  std::unique_ptr<Desktop> m_desktop;
  std::unique_ptr<Printer> m_printer;
  AppState m_state;
  std::unique_ptr<MainWindow> m_window;
};

}  // namespace vellumkit
