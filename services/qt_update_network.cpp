#include "services/qt_update_network.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputEvent>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <functional>

namespace vellumkit {

namespace {

// While it lives, no user input reaches any window of the program and no window closes.
class InputHeldBack final : public QObject {
 public:
  InputHeldBack() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHeldBack() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        event->ignore();  // a close asked for by the window manager is refused
        return true;
      case QEvent::Shortcut:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        // Keys, mouse, wheel, touch, tablet and context-menu requests.
        return dynamic_cast<QInputEvent*>(event) != nullptr;
    }
  }
};

int SystemErrorOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError:
      return ECONNRESET;
    case QAbstractSocket::HostNotFoundError:
      return EHOSTUNREACH;
    case QAbstractSocket::NetworkError:
      return ENETUNREACH;
    case QAbstractSocket::SocketAccessError:
      return EACCES;
    case QAbstractSocket::SocketResourceError:
      return ENOBUFS;
    case QAbstractSocket::SocketTimeoutError:
      return ETIMEDOUT;
    default:
      return EIO;
  }
}

std::string Duration(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
  return std::to_string(limit.count()) + " milliseconds";
}

class QtUpdateConnection final : public UpdateConnection {
 public:
  QtUpdateConnection(const UpdateServer& server, const UpdateLimits& limits);
  ~QtUpdateConnection() override { m_socket.abort(); }
  QtUpdateConnection(const QtUpdateConnection&) = delete;
  QtUpdateConnection& operator=(const QtUpdateConnection&) = delete;

  Status Open();
  Status Send(std::string_view bytes) override;
  Result<std::string> Receive() override;

 private:
  // Runs the event loop until `done` holds or `limit` has passed; whether `done` holds.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  Error Failure(const std::string& what) const;
  Error TimedOut(const std::string& what, std::chrono::milliseconds limit) const;
  std::string Server() const;

  QTcpSocket m_socket;
  UpdateServer m_server;
  UpdateLimits m_limits;
  bool m_closed = false;  // the server has ended the connection
  bool m_failed = false;
};

QtUpdateConnection::QtUpdateConnection(const UpdateServer& server, const UpdateLimits& limits)
    : m_server(server), m_limits(limits) {
  m_socket.setProxy(QNetworkProxy::NoProxy);        // the requests go to the server as written
  m_socket.setReadBufferSize(kUpdateReceiveBlock);  // no more than a block waits in memory
  QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &m_socket,
                   [this](QAbstractSocket::SocketError error) {
                     // Qt reports a reset as the end of the connection, as it does a close.
                     if (error == QAbstractSocket::RemoteHostClosedError) {
                       m_closed = true;
                     } else {
                       m_failed = true;
                     }
                   });
  QObject::connect(&m_socket, &QAbstractSocket::disconnected, &m_socket,
                   [this] { m_closed = true; });
}

Status QtUpdateConnection::Open() {
  const auto connected = [this] { return m_socket.state() == QAbstractSocket::ConnectedState; };
  m_socket.connectToHost(QString::fromStdString(m_server.host),
                         static_cast<quint16>(m_server.port));
  WaitUntil([&] { return connected() || m_failed; }, m_limits.connect);
  if (connected()) return Success();
  if (m_failed) return Failure("Cannot connect to");
  return TimedOut("No connection to", m_limits.connect);
}

Status QtUpdateConnection::Send(std::string_view bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  if (m_socket.write(bytes.data(), size) != size) return Failure("Cannot send to");
  const auto sent = [this] { return m_socket.bytesToWrite() == 0; };
  WaitUntil([&] { return sent() || m_failed || m_closed; }, m_limits.send);
  if (sent()) return Success();
  if (m_failed || m_closed) return Failure("Cannot send to");
  return TimedOut("Cannot send to", m_limits.send);
}

Result<std::string> QtUpdateConnection::Receive() {
  WaitUntil([this] { return m_socket.bytesAvailable() > 0 || m_closed || m_failed; },
            m_limits.receive);
  if (m_socket.bytesAvailable() > 0) {
    std::string block(static_cast<std::size_t>(std::min<qint64>(
                          m_socket.bytesAvailable(), static_cast<qint64>(kUpdateReceiveBlock))),
                      '\0');
    const qint64 read = m_socket.read(block.data(), static_cast<qint64>(block.size()));
    block.resize(static_cast<std::size_t>(std::max<qint64>(read, 0)));
    return block;
  }
  if (m_closed) return std::string();
  if (m_failed) return Failure("Cannot receive from");
  return TimedOut("No answer from", m_limits.receive);
}

bool QtUpdateConnection::WaitUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit) {
  if (done()) return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire late
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto check = [&] {
    if (done()) loop.quit();
  };
  QObject::connect(&m_socket, &QAbstractSocket::connected, &loop, check);
  QObject::connect(&m_socket, &QAbstractSocket::disconnected, &loop, check);
  QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, check);
  QObject::connect(&m_socket, &QIODevice::readyRead, &loop, check);
  QObject::connect(&m_socket, &QIODevice::bytesWritten, &loop, check);
  const InputHeldBack held_back;
  timer.start(limit);
  loop.exec();
  return done();
}

std::string QtUpdateConnection::Server() const {
  return m_server.host + ":" + std::to_string(m_server.port);
}

Error QtUpdateConnection::Failure(const std::string& what) const {
  return Error{ErrorKind::ReadFailed,
               what + " " + Server() + ": " + m_socket.errorString().toStdString(),
               SystemErrorOf(m_socket.error())};
}

Error QtUpdateConnection::TimedOut(const std::string& what, std::chrono::milliseconds limit) const {
  return Error{ErrorKind::ReadFailed, what + " " + Server() + " within " + Duration(limit),
               ETIMEDOUT};
}

}  // namespace

Result<std::unique_ptr<UpdateConnection>> QtUpdateNetwork::Connect(const UpdateServer& server,
                                                                   const UpdateLimits& limits) {
  auto connection = std::make_unique<QtUpdateConnection>(server, limits);
  if (const Status opened = connection->Open(); !opened) return opened.GetError();
  return std::unique_ptr<UpdateConnection>(std::move(connection));
}

}  // namespace vellumkit
