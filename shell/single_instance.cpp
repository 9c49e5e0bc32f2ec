#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>
#include <cstdlib>

#include "shell/instance_folder.h"

namespace vellumkit {

namespace {

constexpr const char* kInstanceName = "Vellumkit";
constexpr int kAnswerWaitMs = 2000;

void AskFirstCopyToActivate(const QString& socket_path) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(kAnswerWaitMs)) return;
  socket.write("activate\n");
  socket.waitForBytesWritten(kAnswerWaitMs);
  socket.waitForDisconnected(kAnswerWaitMs);
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::IsFirstInstance() {
  const InstanceFolderChoice choice = ChooseInstanceFolder(
      std::getenv("XDG_RUNTIME_DIR"), QDir::tempPath().toStdString(), std::getenv("HOME"));
  if (!choice.notice.empty()) std::fprintf(stderr, "vellumkit: %s\n", choice.notice.c_str());
  if (choice.folder.empty()) return false;
  const QString socket_path = QString::fromStdString(choice.folder) + "/" + kInstanceName;
  const std::string lock_path = choice.folder + "/" + kInstanceName + ".lock";
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // The kernel lets go of the lock when its process ends, crashed or not.
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    m_lock = fd;
    QLocalServer::removeServer(socket_path);  // a socket left by a crashed copy
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(socket_path)) Serve();
    return true;
  }
  if (fd >= 0) ::close(fd);
  AskFirstCopyToActivate(socket_path);
  return false;
}

void SingleInstance::Serve() {
  QLocalServer* server = m_server.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (peer->readAll().startsWith("activate") && m_activate) m_activate();
        peer->disconnectFromServer();
      });
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

void SingleInstance::Release() {
  m_server.reset();
  if (m_lock >= 0) ::close(m_lock);
  m_lock = -1;
}

}  // namespace vellumkit
