/*
 * Turns Qt's signal-driven TCP socket into blocking connect, send and receive calls that still
 * keep events flowing. A step waits in one shared routine until its own condition holds, a limit
 * passes or the user gives up. The socket's handlers merely set two flags, which the conditions
 * read. After a wait a step first looks for success, then for a socket error, and last takes the
 * wait's own error, so a result that came in at the final moment still counts. Connect opens the
 * connection before handing it out.
 */
#include "services/qt_update_network.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

namespace vellumkit {

namespace {

// Error carries a system error number, so Qt's own codes are translated to errno values; codes
// without a case become EIO.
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

// 30000 becomes "30 seconds", while 1500 stays "1500 milliseconds".
std::string Duration(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
  return std::to_string(limit.count()) + " milliseconds";
}

class QtUpdateConnection final : public UpdateConnection {
 public:
  QtUpdateConnection(const UpdateServer& server, const UpdateLimits& limits);
  // Aborting here, while the members still exist, matters: it can emit disconnected, whose handler
  // writes m_closed, a member destroyed before m_socket.
  ~QtUpdateConnection() override { m_socket.abort(); }
  // The signal handlers hold `this`, so the object must not be copied.
  QtUpdateConnection(const QtUpdateConnection&) = delete;
  QtUpdateConnection& operator=(const QtUpdateConnection&) = delete;

  Status Open(const UpdateDeadline& deadline);
  Status Send(std::string_view bytes, const UpdateDeadline& deadline) override;
  Result<std::string> Receive(const UpdateDeadline& deadline) override;

 private:
  // Runs the event loop until `done` holds, the step's `limit` or the deadline has passed, or
  // the user gave up; the error that ended the wait early, if any.
  std::optional<Error> WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                                 const UpdateDeadline& deadline, const std::string& what);
  Error Failure(const std::string& what) const;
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

Status QtUpdateConnection::Open(const UpdateDeadline& deadline) {
  const auto connected = [this] { return m_socket.state() == QAbstractSocket::ConnectedState; };
  m_socket.connectToHost(QString::fromStdString(m_server.host),
                         static_cast<quint16>(m_server.port));
  // `ended` holds an error when neither test below returns, because the same conditions decided
  // the wait; that makes the dereference valid.
  const auto ended = WaitUntil([&] { return connected() || m_failed; }, m_limits.connect, deadline,
                               "No connection to");
  if (connected()) return Success();
  if (m_failed) return Failure("Cannot connect to");
  return *ended;
}

Status QtUpdateConnection::Send(std::string_view bytes, const UpdateDeadline& deadline) {
  const auto size = static_cast<qint64>(bytes.size());
  // write only fills Qt's buffer; the bytes go out while the loop runs. An empty buffer means the
  // system took them, not that the server has them.
  if (m_socket.write(bytes.data(), size) != size) return Failure("Cannot send to");
  const auto sent = [this] { return m_socket.bytesToWrite() == 0; };
  const auto ended = WaitUntil([&] { return sent() || m_failed || m_closed; }, m_limits.send,
                               deadline, "Cannot send to");
  if (sent()) return Success();
  if (m_failed || m_closed) return Failure("Cannot send to");
  return *ended;
}

Result<std::string> QtUpdateConnection::Receive(const UpdateDeadline& deadline) {
  const auto ended =
      WaitUntil([this] { return m_socket.bytesAvailable() > 0 || m_closed || m_failed; },
                m_limits.receive, deadline, "No answer from");
  // Buffered bytes come before the flags: a server may answer and close at once, and the rest of
  // its answer must still be read. With the buffer drained, a closed connection gives the empty
  // string that marks the end.
  if (m_socket.bytesAvailable() > 0) {
    std::string block(static_cast<std::size_t>(std::min<qint64>(
                          m_socket.bytesAvailable(), static_cast<qint64>(kUpdateReceiveBlock))),
                      '\0');
    const qint64 read = m_socket.read(block.data(), static_cast<qint64>(block.size()));
    // read returns -1 on an error, which would turn into a huge size without the clamp.
    block.resize(static_cast<std::size_t>(std::max<qint64>(read, 0)));
    return block;
  }
  if (m_closed) return std::string();
  if (m_failed) return Failure("Cannot receive from");
  return *ended;
}

std::optional<Error> QtUpdateConnection::WaitUntil(const std::function<bool()>& done,
                                                   std::chrono::milliseconds limit,
                                                   const UpdateDeadline& deadline,
                                                   const std::string& what) {
  // Whichever limit comes first ends the wait, and the report names it.
  const std::chrono::milliseconds left = deadline.Left();
  const std::chrono::milliseconds wait = std::min(limit, left);
  // With a limit of 10 seconds and 4 left, the wait is 4 seconds and the report names the whole
  // time allowed; on a tie it names the step's limit.
  const std::string named = left < limit ? Duration(deadline.InAll()) + " in all" : Duration(limit);
  bool out_of_time = false;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire late
  QObject::connect(&timer, &QTimer::timeout, [&] { out_of_time = true; });
  timer.start(wait);
  // The loop looks again after every event: the user gives up by one (a click, a key, a
  // close), and every socket signal and the timer arrive as one.
  QEventLoop loop;
  while (!done() && !out_of_time && !deadline.Cancelled()) {
    // Sleeps until an event comes. The timer provides one even if the server stays silent, and
    // input handled in here is how the deadline gets cancelled.
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Asked once more, so that success in the same round as the time-out or the cancelling wins.
  if (done()) return std::nullopt;
  if (deadline.Cancelled()) {
    return Error{ErrorKind::ReadFailed, "Given up waiting for " + Server(), ECANCELED};
  }
  return Error{ErrorKind::ReadFailed, what + " " + Server() + " within " + named, ETIMEDOUT};
}

std::string QtUpdateConnection::Server() const {
  return m_server.host + ":" + std::to_string(m_server.port);
}

Error QtUpdateConnection::Failure(const std::string& what) const {
  return Error{ErrorKind::ReadFailed,
               what + " " + Server() + ": " + m_socket.errorString().toStdString(),
               SystemErrorOf(m_socket.error())};
}

}  // namespace

Result<std::unique_ptr<UpdateConnection>> QtUpdateNetwork::Connect(const UpdateServer& server,
                                                                   const UpdateLimits& limits,
                                                                   const UpdateDeadline& deadline) {
  auto connection = std::make_unique<QtUpdateConnection>(server, limits);
  // On a failure the unique_ptr destroys the connection, which aborts the socket.
  if (const Status opened = connection->Open(deadline); !opened) return opened.GetError();
  return std::unique_ptr<UpdateConnection>(std::move(connection));
}

}  // namespace vellumkit
