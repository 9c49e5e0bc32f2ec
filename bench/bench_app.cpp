#include "bench/bench_app.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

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

double BestOf(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

NotesTable MakeBenchTable(int notes) {
  static const char* const kWords[] = {"garden",  "meeting",  "budget",  "travel", "recipe",
                                       "invoice", "birthday", "project", "doctor", "school"};
  std::mt19937 random(1);
  NotesTable table = NotesTable::Empty();
  for (int i = 0; i < notes; ++i) {
    NoteRecord& note = table.Append();
    AssignField(note.Name, "Name " + std::to_string(1 + random() % 100000));
    AssignField(note.Category, "Category " + std::to_string(1 + random() % 50));
    AssignField(note.Date, "2012-01-10 10:29:00");
    AssignField(note.Node, "-");
    AssignField(note.InView, "1");
    std::string text = "Blog " + std::to_string(i) + "\r\nA note about the ";
    text += kWords[random() % 10];
    text += " and the ";
    text += kWords[random() % 10];
    text += ", written down to be found again later.";
    AssignField(note.Text, text);
  }
  return table;
}

}  // namespace vellumkit
