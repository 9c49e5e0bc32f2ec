#include "bench/bench_app.h"

#include <QCoreApplication>
#include <fstream>

#include "shell/app_state.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/message_box_style.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "store/database_file.h"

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
  void OpenAddress(const QUrl&) override {}
  QString ClipboardText() override { return {}; }
  void SetClipboardText(const QString&) override {}
  void Beep() override {}
  std::tm Now() override { return LocalTimeNow(); }
};

}  // namespace

void StartProgramOver(const NotesTable& table, const std::filesystem::path& folder,
                      MainWindow& window, const std::string& settings) {
  static SilentDesktop desktop;
  AppState& app = App();
  app = AppState();
  app.desktop = &desktop;
  app.screen = &window;
  app.ProgramFolder = folder.string() + "/";
  const std::string database = (folder / "notes.txt").string();
  if (!WriteDatabase(database, table, DatabaseForm::Plain, "")) std::abort();
  std::ofstream(SettingsFilePath()) << "[All]\nFileName=" << database << "\n" << settings;
  CreateMainWindow(window);
  InitialiseMainWindow(window);
  window.LayOut();
  window.show();
  QCoreApplication::processEvents();
}

}  // namespace vellumkit
