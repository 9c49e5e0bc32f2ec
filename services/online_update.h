#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/update_network.h"
#include "services/update_signature.h"

class QWidget;

namespace vellumkit {

struct AppState;
class UpdateDownload;

// Where the update check asks, whose signature it trusts and which program file it
// replaces. The program takes the build's choices; a test its own server and publisher.
struct UpdateSource {
  UpdateServer server;
  std::optional<PublisherKey> publisher;
  std::string program_file;  // the download goes beside it
  // The package manager owns the program file: the check tells of a newer version but
  // leaves the installing to the package manager.
  bool installed_copy = false;
  UpdateLimits limits;
};

// The running program, asking the build's server.
UpdateSource BuiltInUpdateSource();

// "Online Update": asks the update server for a newer version, downloads and verifies it
// with the progress window showing, and on the user's word hands over to the restart that
// swaps it in. The main window owns it.
//
// While it waits for the server, the windows paint but take no input: only the progress
// window's "Cancel", or Esc, which give the check up at once. A close asked for meanwhile is
// carried out when the check is over; the main window's gives the check up as well.
class OnlineUpdate final : public QObject {
  Q_OBJECT

 public:
  OnlineUpdate(AppState& app, QWidget* main_window, UpdateSource source,
               std::unique_ptr<UpdateNetwork> network);
  ~OnlineUpdate() override;

  // The whole check for the running version, from the version request to the last
  // question; it returns when it is over, the program kept modal to the user meanwhile.
  void CheckForUpdate(const std::string& running_version);

  // Asks another server, trusts another publisher or replaces another program file.
  void UseSource(UpdateSource source) { m_source = std::move(source); }

 signals:
  // The user accepted installing the downloaded version and RestartPending is set: the
  // main window is to end now, so that the restart swaps it in.
  void restartAccepted();

 private:
  // How a download's response ended.
  enum class Received { kResponse, kNoConnection, kGivenUp };

  void Check(const std::string& running_version);
  // One request answered by its first block, as the version and size requests are. A
  // failure goes to the run-time error report, and the answer is then empty; nothing when
  // the user gave up.
  std::optional<std::string> AskOnce(const std::string& request);
  Result<std::string> Exchange(const std::string& request, const UpdateDeadline& deadline);
  // Downloads the new version as the download file; whether it arrived and checked out.
  // Tells the user what went wrong, or beeps when the server could not be reached.
  bool Download(const UpdateNames& names, std::int64_t announced_size,
                const std::string& running_version);
  // The download's response into `download`, block by block, with the progress window
  // showing.
  Received Receive(const UpdateNames& names, UpdateDownload& download);
  // A message box of the check, placed over the main window; the button chosen.
  int Tell(const QString& text, unsigned style);

  AppState& m_app;
  QWidget* m_main_window;
  UpdateSource m_source;
  std::unique_ptr<UpdateNetwork> m_network;
  // The windows whose close was asked for while the check waited.
  std::vector<QPointer<QWidget>> m_closes_held_back;
};

}  // namespace vellumkit
