/*
 * Runs the program's main window for benchmarks, with a desktop and a printer that answer at once
 * and show nothing. The constructor ties them to the state and the window. StartOver then writes a
 * database and a settings file, takes the window through creation, initialisation and layout, and
 * handles its first events before it returns.
 */
#include "bench/bench_app.h"

#include <QCoreApplication>
#include <fstream>

#include "base/app_state.h"
#include "base/clock.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "store/database_file.h"
#include "windows/printer.h"

namespace vellumkit {

namespace {

class SilentDesktop final : public Desktop {
 public:
  int ShowMessageBox(const QString&, const QString&, unsigned, QPoint) override {
    return mb::kIdOk;
  }
  QString AskPassword(const QString&, const QString&, QPoint) override { return {}; }
  std::optional<FontChoice> ChooseFont(const FontChoice&, QPoint) override { return {}; }
  QString ChooseFileToOpen(const QString&, const QString&, const QString&) override { return {}; }
  QString ChooseFileToSave(const QString&, const QString&, const QString&,
                           const QString&) override {
    return {};
  }
  bool OpenAddress(const QUrl&) override { return true; }
  QString ClipboardText() override { return {}; }
  void SetClipboardText(const QString&) override {}
  void Beep() override {}
  std::tm Now() override { return LocalTimeNow(); }
};

class SilentPrinter final : public Printer {
 public:
  PrintOutcome PrintFirstPage(std::string_view, CodePage) override {
    return PrintOutcome::kPrinted;
  }
  PrintOutcome SaveFirstPageAsPdf(std::string_view, CodePage, const QString&) override {
    return PrintOutcome::kPrinted;
  }
};

}  // namespace

BenchProgram::BenchProgram()
    : m_desktop(std::make_unique<SilentDesktop>()), m_printer(std::make_unique<SilentPrinter>()) {
  // The window is handed this state on the next line, so the pointer has to be in place first. The
  // state only borrows the desktop; m_desktop owns it.
  m_state.desktop = m_desktop.get();
  m_window = std::make_unique<MainWindow>(m_state, *m_printer);
}

// Defined here, where the types behind the unique_ptr members are complete, as deleting them
// needs. Members go in reverse order, so the window is destroyed before the state, printer and
// desktop it was built with.
BenchProgram::~BenchProgram() = default;

void BenchProgram::StartOver(const NotesTable& table, const std::filesystem::path& folder,
                             const std::string& settings) {
  // Set first, because the settings path below is worked out from the state.
  m_state.ProgramFolder = folder.string() + "/";
  const std::string database = (folder / "notes.txt").string();
  if (!WriteDatabase(database, table, DatabaseForm::Plain, "")) std::abort();
  // The temporary stream closes at the end of this statement, so the file is written out before
  // the window is created.
  std::ofstream(SettingsFilePath(m_state)) << "[All]\nFileName=" << database << "\n" << settings;
  MainWindow& window = *m_window;
  CreateMainWindow(window);
  InitialiseMainWindow(window);
  window.LayOut();
  window.show();
  QCoreApplication::processEvents();     // the first frame
  QCoreApplication::sendPostedEvents();  // the completion of the start-up posted behind it
}

}  // namespace vellumkit
