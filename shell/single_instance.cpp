/*
 * Settles which process is the first copy by an flock on a file, and lets later copies wake it
 * through a local socket in the same folder. IsFirstInstance opens and locks the file; the winner
 * goes on to listen, while a loser sends "activate" and returns false. The open descriptor in
 * m_lock is the claim itself, so it is kept until Release. Serve's handlers run from the event
 * loop.
 */
#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/regular_file.h"
#include "shell/instance_folder.h"

namespace vellumkit {

namespace {

constexpr const char* kInstanceName = "Vellumkit";
// Limits each of the three waits below separately, so an unresponsive first copy delays the second
// by about 6 seconds at most.
constexpr int kAnswerWaitMs = 2000;

void AskFirstCopyToActivate(const QString& socket_path) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(kAnswerWaitMs)) return;
  socket.write("activate\n");
  socket.waitForBytesWritten(kAnswerWaitMs);
  socket.waitForDisconnected(kAnswerWaitMs);
}

// Why the lock at `path` could not be opened or taken, and what the user can do about it.
std::string LockProblem(const std::string& path, int error_number) {
  std::string reason = std::strerror(error_number);
  struct stat info {};
  // lstat sees a link itself, not its target: O_NOFOLLOW makes open fail on a link, and the
  // message then says "it is a link, not a regular file".
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    reason = S_ISLNK(info.st_mode) ? "it is a link"
                                   : "it is " + std::string(DescribeFileType(info.st_mode));
    reason += ", not a regular file";
  }
  return "Cannot take the lock \"" + path +
         "\" that keeps a second copy of Vellumkit from starting: " + reason +
         ". Remove it, or make it a file that you may write, and start Vellumkit again.";
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::IsFirstInstance() {
  m_problem.clear();
  const InstanceFolderChoice choice = ChooseInstanceFolder(
      std::getenv("XDG_RUNTIME_DIR"), QDir::tempPath().toStdString(), std::getenv("HOME"));
  if (choice.folder.empty()) {
    m_problem =
        "There is no private folder for the lock that keeps a second copy of Vellumkit "
        "from starting: " +
        choice.notice + ".";
    return false;
  }
  if (!choice.notice.empty()) std::fprintf(stderr, "vellumkit: %s\n", choice.notice.c_str());
  const QString socket_path = QString::fromStdString(choice.folder) + "/" + kInstanceName;
  const std::string lock_path = choice.folder + "/" + kInstanceName + ".lock";
  // An flock lasts while any copy of its descriptor is open; O_CLOEXEC keeps programs started from
  // here from inheriting it and prolonging the claim.
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    m_problem = LockProblem(lock_path, errno);
    return false;
  }
  // The kernel lets go of the lock when its process ends, crashed or not.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error_number = errno;
    ::close(fd);
    // Only a lock that another process holds means that another copy runs.
    if (error_number != EWOULDBLOCK) {
      m_problem = LockProblem(lock_path, error_number);
      return false;
    }
    AskFirstCopyToActivate(socket_path);
    return false;
  }
  m_lock = fd;
  // Done only with the lock held, so the socket of a copy that still holds it is never removed.
  QLocalServer::removeServer(socket_path);  // a socket left by a crashed copy
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (m_server->listen(socket_path)) Serve();
  return true;
}

void SingleInstance::Serve() {
  QLocalServer* server = m_server.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        // m_activate is looked up at each request, so it may be set after listening began; until
        // then a request does nothing.
        if (peer->readAll().startsWith("activate") && m_activate) m_activate();
        peer->disconnectFromServer();
      });
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

void SingleInstance::Release() {
  // The server goes before the lock: closing it removes the socket file, which could otherwise be
  // the next copy's.
  m_server.reset();
  if (m_lock >= 0) ::close(m_lock);
  // Makes a repeated call harmless, as when the destructor follows an explicit Release.
  m_lock = -1;
}

}  // namespace vellumkit
