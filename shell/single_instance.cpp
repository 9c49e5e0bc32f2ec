#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "shell/app_state.h"
#include "shell/desktop.h"
#include "shell/main_window.h"

namespace vellumkit {

namespace {

constexpr const char* kInstanceName = "Vellumkit";
constexpr int kAnswerWaitMs = 2000;

int& LockFile() {
  static int fd = -1;
  return fd;
}

QLocalServer*& Server() {
  static QLocalServer* server = nullptr;
  return server;
}

// A folder only this user can write to, so that nobody else can hold our lock or answer
// on our socket.
bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 0022) == 0;
}

void BringWindowToFront() {
  MainWindow* window = App().mainWindow;
  if (!window || !window->HasMarker()) return;  // still starting up: only the beep
  window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

void Serve(QLocalServer* server) {
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
        if (peer->readAll().startsWith("activate")) BringWindowToFront();
        peer->disconnectFromServer();
      });
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

void AskFirstCopyToActivate(const QString& socket_path) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(kAnswerWaitMs)) return;
  socket.write("activate\n");
  socket.waitForBytesWritten(kAnswerWaitMs);
  socket.waitForDisconnected(kAnswerWaitMs);
}

}  // namespace

std::string InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) return runtime;
  const std::string folder =
      QDir::tempPath().toStdString() + "/vellumkit-" + std::to_string(::geteuid());
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

bool IsFirstInstance() {
  const std::string folder = InstanceFolder();
  const QString socket_path = QString::fromStdString(folder) + "/" + kInstanceName;
  bool first = false;
  if (IsPrivateFolder(folder)) {
    const std::string lock_path = folder + "/" + kInstanceName + ".lock";
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The kernel lets go of the lock when its process ends, crashed or not.
    first = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (first) {
      LockFile() = fd;
      QLocalServer::removeServer(socket_path);  // a socket left by a crashed copy
      Server() = new QLocalServer();
      Server()->setSocketOptions(QLocalServer::UserAccessOption);
      if (Server()->listen(socket_path)) Serve(Server());
      return true;
    }
    if (fd >= 0) ::close(fd);
    AskFirstCopyToActivate(socket_path);
  }
  App().desktop->Beep();
  return false;
}

void ReleaseInstance() {
  delete Server();
  Server() = nullptr;
  if (LockFile() >= 0) ::close(LockFile());
  LockFile() = -1;
}

}  // namespace vellumkit
