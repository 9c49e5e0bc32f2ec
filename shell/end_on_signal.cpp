#include "shell/end_on_signal.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/termination_signals.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "store/database_operations.h"
#include "store/file_commands.h"

namespace vellumkit {

namespace {

// The desktop with nobody at it. What it is asked goes to standard error, so that a service
// manager's log shows why a save did not complete.
class Nobody final : public Desktop {
 public:
  explicit Nobody(Desktop& desktop) : m_desktop(desktop) {}

  int ShowMessageBox(const QString& text, const QString& caption, unsigned style, QPoint) override {
    std::fprintf(stderr, "vellumkit: %s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    switch (style & mb::kButtonsMask) {
      case mb::kOk:
      case mb::kOkCancel:  // the report of a failure: OK goes on after it
        return mb::kIdOk;
      case mb::kYesNo:
        return mb::kIdNo;
      default:
        return mb::kIdCancel;
    }
  }
  QString AskPassword(const QString&, const QString& initial, QPoint) override { return initial; }
  std::optional<FontChoice> ChooseFont(const FontChoice&, QPoint) override { return std::nullopt; }
  QString ChooseFileToOpen(const QString&, const QString&, const QString&) override { return {}; }
  QString ChooseFileToSave(const QString&, const QString&, const QString&,
                           const QString&) override {
    return {};
  }
  bool OpenAddress(const QUrl&) override { return false; }
  QString ClipboardText() override { return m_desktop.ClipboardText(); }
  void SetClipboardText(const QString& text) override { m_desktop.SetClipboardText(text); }
  void Beep() override {}
  std::tm Now() override { return m_desktop.Now(); }

 private:
  Desktop& m_desktop;
};

}  // namespace

EndOnSignal::EndOnSignal(MainWindow& window, TerminationSignals& termination)
    : m_window(window),
      m_desktop(*window.app.desktop),
      m_nobody(std::make_unique<Nobody>(m_desktop)) {
  connect(&termination, &TerminationSignals::received, this, [this](int number) { End(number); });
}

EndOnSignal::~EndOnSignal() {
  // The program's state outlives this object: it must not keep a desktop that is gone.
  if (m_window.app.desktop == m_nobody.get()) m_window.app.desktop = &m_desktop;
}

void EndOnSignal::End(int signal_number) {
  if (m_ended) return;
  m_ended = true;
  AppState& app = m_window.app;
  m_window.Trace("signal " + QString::number(signal_number));
  EnterOperation(app, "EndOnSignal");
  std::fprintf(stderr, "vellumkit: %s: ending without asking\n", strsignal(signal_number));
  app.desktop = m_nobody.get();
  Database& database = m_window.database;
  const bool saved = !database.Store.IsDirty ||
                     (app.Settings.AutoSave == 1 &&
                      m_window.files->UnsavedChangesStep("Save changes?", "Close Application"));
  if (saved) {
    database.RecoveryData().Wait();
  } else {
    database.RecoveryData().KeepForNextStart();
    std::fprintf(stderr, "vellumkit: the unsaved changes are kept in %s for the next start\n",
                 database.RecoveryData().JournalPath().c_str());
  }
  // Nothing asks any more, not even a close the ending of the loops may bring.
  m_window.StopAsking();
  DestroyMainWindow(m_window);
  // Every loop ends, a box's or a prompt's that was open too.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace vellumkit
