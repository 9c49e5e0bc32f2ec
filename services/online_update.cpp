#include "services/online_update.h"

#include <QPoint>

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
  const UpdateNames names = MakeUpdateNames(m_source.program_file, m_source.server);
  switch (CompareVersions(AskOnce(VersionRequest(names)), running_version)) {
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
  if (const Status removed = RemoveEarlierDownload(names.download_file); !removed) {
    ReportUntrappedError(m_app, removed.GetError());
  }
  const std::int64_t size = ReadContentLength(AskOnce(SizeRequest(names)));
  if (size == 0) {
    Tell("Download file Not found!", mb::kOk | mb::kIconExclamation);
    return;
  }
  if (!Download(names, size)) return;
  if (Tell("Download complete. Install and restart?", mb::kOkCancel | mb::kIconExclamation) !=
      mb::kIdOk) {
    return;  // the download stays, and the next check replaces it
  }
  m_app.RestartPending = true;
  emit restartAccepted();
}

std::string OnlineUpdate::AskOnce(const std::string& request) {
  Result<std::string> answer = Exchange(request);
  if (answer) return std::move(answer.Value());
  ReportUntrappedError(m_app, answer.GetError());
  return {};
}

Result<std::string> OnlineUpdate::Exchange(const std::string& request) {
  auto connected = m_network->Connect(m_source.server, m_source.limits);
  if (!connected) return connected.GetError();
  UpdateConnection& connection = *connected.Value();
  if (const Status sent = connection.Send(request); !sent) return sent.GetError();
  return connection.Receive();
}

bool OnlineUpdate::Download(const UpdateNames& names, std::int64_t announced_size) {
  UpdateDownload download(announced_size, m_source.limits.response);
  if (!Receive(names, download)) {
    m_app.desktop->Beep();
    return false;
  }
  const DownloadResult result = download.Finish(names.download_file, m_source.publisher);
  if (result.outcome == DownloadOutcome::kInstalled) return true;
  if (result.write_error) ReportUntrappedError(m_app, *result.write_error);
  Tell("Download of updated version failed!", mb::kOk | mb::kIconExclamation);
  return false;
}

bool OnlineUpdate::Receive(const UpdateNames& names, UpdateDownload& download) {
  ProgressWindow progress(m_main_window);
  progress.Start();
  auto connected = m_network->Connect(m_source.server, m_source.limits);
  if (!connected) return false;
  UpdateConnection& connection = *connected.Value();
  // Whatever arrived until a failure, a time-out or the end is the response.
  if (!connection.Send(DownloadRequest(names))) return true;
  for (;;) {
    const Result<std::string> block = connection.Receive();
    if (!block || block.Value().empty() || !download.Receive(block.Value())) return true;
    progress.SetProgress(download.Progress());
  }
}

int OnlineUpdate::Tell(const QString& text, unsigned style) {
  const Point at = CenterOverMainWindow(m_app, kPlacedBoxSize, kPlacedBoxSize);
  return m_app.desktop->ShowMessageBox(text, kCaption, style, QPoint(at.x, at.y));
}

}  // namespace vellumkit
