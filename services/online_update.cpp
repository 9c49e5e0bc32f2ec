/*
 * Leads the user through an update: it asks the server for the version, then the size, fetches the
 * file, has it verified and offers a restart, stopping early when the user declines or a step
 * yields nothing to go on with. Events keep being processed during a wait, so an event filter that
 * lives just as long keeps input out and turns Esc into a cancelled deadline, which the network
 * steps notice. Closes caught by the filter gather in a list kept for the whole check and are
 * posted again once it is over. Errors are reported after the filter is gone, so that message
 * boxes can be answered.
 */
#include "services/online_update.h"

#include <QApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "base/app_state.h"
#include "base/debug_trace.h"
#include "base/desktop.h"
#include "base/message_box_style.h"
#include "base/message_boxes.h"
#include "base/program_folder.h"
#include "services/progress_window.h"
#include "services/update_config.h"
#include "services/update_download.h"
#include "services/update_exchange.h"

namespace vellumkit {

namespace {

constexpr const char* kCaption = "Online Update";
// The box is placed as a box of this size centred over the main window, whatever its size.
constexpr int kPlacedBoxSize = 200;

// The top-level widget that `window` shows, if any.
QWidget* WidgetOf(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

// While it lives, the check waits for the server: no user input reaches a window but the
// progress window (when there is one), Esc gives the wait up, and a close is held back, the
// main window's giving the wait up as well.
class WaitingForServer final : public QObject {
 public:
  WaitingForServer(UpdateDeadline& deadline, const QWidget* main_window,
                   const QWidget* progress_window, std::vector<QPointer<QWidget>>& closes)
      : m_deadline(deadline),
        m_main_window(main_window),
        m_progress_window(progress_window),
        m_closes(closes) {
    // On the application object the filter sees an event before the widget or window it is meant
    // for, so one filter covers them all.
    QCoreApplication::instance()->installEventFilter(this);
    // The pointer says why clicks go unanswered.
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  ~WaitingForServer() override {
    QApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Returning true keeps the event from the window, and ignoring it tells the sender that the
      // close was not accepted, so the window stays open.
      case QEvent::Close:
        HoldBackClose(watched);
        event->ignore();
        return true;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        // Qt offers a key as ShortcutOverride before it arrives as KeyPress. Both are swallowed
        // for the progress window too, whatever the key.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) m_deadline.Cancel();
        return true;
      // These event classes do not derive from QInputEvent, so the cast under default would let
      // them through to the windows.
      case QEvent::Shortcut:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        // Mouse, wheel, touch, tablet and context-menu requests.
        return dynamic_cast<QInputEvent*>(event) != nullptr && !InProgressWindow(watched);
    }
  }

 private:
  // Qt hands a mouse event to the QWindow first and then to the widget under the pointer, and the
  // filter sees both. Each form has to be recognised, or a click on "Cancel" would be lost.
  bool InProgressWindow(const QObject* watched) const {
    if (m_progress_window == nullptr) return false;
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
      return widget->window() == m_progress_window;
    }
    const auto* window = qobject_cast<const QWindow*>(watched);
    return window != nullptr && window == m_progress_window->windowHandle();
  }

  // A close can likewise be addressed to a QWindow or to its widget; both are brought down to the
  // widget, which is listed once however often the close is asked for.
  void HoldBackClose(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (const auto* window = qobject_cast<const QWindow*>(watched)) widget = WidgetOf(window);
    if (widget == nullptr) return;
    if (widget == m_main_window) m_deadline.Cancel();
    if (std::find(m_closes.begin(), m_closes.end(), widget) == m_closes.end()) {
      m_closes.emplace_back(widget);
    }
  }

  UpdateDeadline& m_deadline;
  const QWidget* m_main_window;
  const QWidget* m_progress_window;
  std::vector<QPointer<QWidget>>& m_closes;
};

}  // namespace

UpdateSource BuiltInUpdateSource() {
  const std::string program = ProgramFilePath();
  return {BuiltInUpdateServer(), BuiltInPublisherKey(), program, IsInstalledCopy(program), {}};
}

OnlineUpdate::OnlineUpdate(AppState& app, QWidget* main_window, UpdateSource source,
                           std::unique_ptr<UpdateNetwork> network)
    : m_app(app),
      m_main_window(main_window),
      m_source(std::move(source)),
      m_network(std::move(network)) {}

OnlineUpdate::~OnlineUpdate() = default;

void OnlineUpdate::CheckForUpdate(const std::string& running_version) {
  EnterOperation(m_app, "CheckForUpdate");
  Check(running_version);
  // After the command, as if the close had been asked for now.
  for (const QPointer<QWidget>& window : m_closes_held_back) {
    // Queued, so the close runs from the event loop after this call has returned, when this
    // check's filter is no longer there to hold it back.
    if (window) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
  }
  m_closes_held_back.clear();
}

void OnlineUpdate::Check(const std::string& running_version) {
  const UpdateNames names = MakeUpdateNames(m_source.program_file, m_source.server);
  const std::optional<std::string> version = AskOnce(VersionRequest(names));
  // Nothing means the user gave up, so the check ends silently. A failed request, already
  // reported, comes as an empty string and goes on to the comparison.
  if (!version) return;
  switch (CompareVersions(*version, running_version)) {
    case VersionVerdict::kNotAvailable:
      Tell("Update information not available!", mb::kOk | mb::kIconExclamation);
      return;
    case VersionVerdict::kLatest:
      Tell("You have the latest update!", mb::kOk | mb::kIconInformation);
      return;
    case VersionVerdict::kNewer:
      break;
  }
  if (m_source.installed_copy) {
    Tell("Update available. Please install it with the system's package manager.",
         mb::kOk | mb::kIconInformation);
    return;
  }
  if (Tell("Update available. Download and install?",
           mb::kOkCancel | mb::kIconQuestion | mb::kTaskModal) != mb::kIdOk) {
    return;
  }
  // Done only after the user's OK; a failure is reported but does not stop the download.
  if (const Status removed = RemoveEarlierDownload(names.download_file); !removed) {
    ReportUntrappedError(m_app, removed.GetError());
  }
  const std::optional<std::string> size_answer = AskOnce(SizeRequest(names));
  if (!size_answer) return;
  const std::int64_t size = ReadContentLength(*size_answer);
  if (size == 0) {
    Tell("Download file Not found!", mb::kOk | mb::kIconExclamation);
    return;
  }
  if (!Download(names, size, running_version)) return;
  if (Tell("Download complete. Install and restart?", mb::kOkCancel | mb::kIconExclamation) !=
      mb::kIdOk) {
    return;  // the download stays, and the next check replaces it
  }
  // Set before the signal, because a directly connected slot runs inside the emit and must find it
  // set.
  m_app.RestartPending = true;
  emit restartAccepted();
}

std::optional<std::string> OnlineUpdate::AskOnce(const std::string& request) {
  UpdateDeadline deadline = UpdateDeadline::ForRequest(m_source.limits);
  // The lambda ends the filter's life before the error report below, which may need the user's
  // input.
  Result<std::string> answer = [&] {
    const WaitingForServer waiting(deadline, m_main_window, nullptr, m_closes_held_back);
    SetStatusText(m_app, "Checking for an update...");
    Result<std::string> exchanged = Exchange(request, deadline);
    SetStatusText(m_app, QString());
    return exchanged;
  }();
  // Looked at before the answer, since giving up can also make the exchange fail, which would
  // otherwise be reported as an error.
  if (deadline.Cancelled()) return std::nullopt;
  if (answer) return std::move(answer.Value());
  ReportUntrappedError(m_app, answer.GetError());
  return std::string();
}

Result<std::string> OnlineUpdate::Exchange(const std::string& request,
                                           const UpdateDeadline& deadline) {
  auto connected = m_network->Connect(m_source.server, m_source.limits, deadline);
  if (!connected) return connected.GetError();
  UpdateConnection& connection = *connected.Value();
  if (const Status sent = connection.Send(request, deadline); !sent) return sent.GetError();
  return connection.Receive(deadline);
}

bool OnlineUpdate::Download(const UpdateNames& names, std::int64_t announced_size,
                            const std::string& running_version) {
  UpdateDownload download(announced_size, m_source.limits.response);
  switch (Receive(names, download)) {
    case Received::kGivenUp:
      return false;  // nothing written, nothing to say
    case Received::kNoConnection:
      m_app.desktop->Beep();
      return false;
    case Received::kResponse:
      break;
  }
  // A response cut short by a failure or time-out gets here like a complete one, so Finish has to
  // judge what arrived.
  const DownloadResult result =
      download.Finish(names.download_file,
                      {m_source.publisher, names.program_name, running_version}, m_app.FileCalls);
  if (result.outcome == DownloadOutcome::kInstalled) return true;
  if (result.write_error) ReportUntrappedError(m_app, *result.write_error);
  if (const std::string_view refusal = SignatureRefusal(result.outcome); !refusal.empty()) {
    SetStatusText(m_app, QString::fromUtf8(refusal.data(), static_cast<qsizetype>(refusal.size())));
  }
  Tell("Download of updated version failed!", mb::kOk | mb::kIconExclamation);
  return false;
}

// The order of the locals matters: the cancel handler and the filter refer to the deadline, and
// the filter to the progress window, so each is declared before what uses it and destroyed after
// it.
OnlineUpdate::Received OnlineUpdate::Receive(const UpdateNames& names, UpdateDownload& download) {
  UpdateDeadline deadline = UpdateDeadline::ForDownload(m_source.limits);
  ProgressWindow progress(m_main_window);
  connect(&progress, &ProgressWindow::cancelled, &progress, [&deadline] { deadline.Cancel(); });
  progress.Start();
  const WaitingForServer waiting(deadline, m_main_window, &progress, m_closes_held_back);
  const auto ended = [&deadline] {
    return deadline.Cancelled() ? Received::kGivenUp : Received::kResponse;
  };
  auto connected = m_network->Connect(m_source.server, m_source.limits, deadline);
  if (!connected) return deadline.Cancelled() ? Received::kGivenUp : Received::kNoConnection;
  UpdateConnection& connection = *connected.Value();
  // Whatever arrived until a failure, a time-out or the end is the response.
  if (!connection.Send(DownloadRequest(names), deadline)) return ended();
  while (!deadline.Passed()) {
    const Result<std::string> block = connection.Receive(deadline);
    // An empty block is the end of the response. A block that arrives together with the user's
    // giving up is dropped, as the download will not be finished.
    if (!block || block.Value().empty() || deadline.Cancelled()) return ended();
    if (!download.Receive(block.Value())) return Received::kResponse;
    deadline.Count(block.Value().size());
    progress.SetProgress(download.Progress());
  }
  return ended();
}

int OnlineUpdate::Tell(const QString& text, unsigned style) {
  const Point at = CenterOverMainWindow(m_app, kPlacedBoxSize, kPlacedBoxSize);
  return m_app.desktop->ShowMessageBox(text, kCaption, style, QPoint(at.x, at.y));
}

}  // namespace vellumkit
