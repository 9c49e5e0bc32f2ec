/*
 * Plays scripted HTTP answers over plain sockets on a thread of its own. Serve accepts a
 * connection and ServeConnection sees it through: it records the request up to the empty line,
 * takes the next answer from the script, sends its blocks and ends as the answer says. The mutex
 * guards the script, the recorded requests and the count of ended connections, which the test's
 * thread reaches through Answer and Requests. An answer must be queued before the request is
 * complete, or the connection closes without one.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vellumkit::testing {

namespace {

constexpr std::string_view kEmptyLine = "\r\n\r\n";

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds a fresh socket to 127.0.0.1 on a port the system picks; returns the socket.
int BindToFreePort(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("cannot make a socket");
  const sockaddr_in address = Loopback(0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a socket to 127.0.0.1");
  }
  port = ntohs(bound.sin_port);
  return fd;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a departed client into an error; otherwise SIGPIPE would end
    // the test process. A send may take just part of the data, so the loop goes on with the rest.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

HttpTestServer::HttpTestServer() {
  m_listener = BindToFreePort(m_port);
  if (::listen(m_listener, 16) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
    ::close(m_listener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // The thread starts last because Serve uses the listener and the pipe at once.
  m_thread = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
  // The byte is never read from the pipe, so it stays readable and later waits see the stop as
  // well. The join must precede the closing, since the thread still polls these descriptors.
  const char stop = 1;
  (void)!::write(m_stop[1], &stop, 1);
  m_thread.join();
  ::close(m_listener);
  ::close(m_stop[0]);
  ::close(m_stop[1]);
}

void HttpTestServer::Answer(ScriptedAnswer answer) {
  std::lock_guard lock(m_mutex);
  m_script.push_back(std::move(answer));
}

std::vector<std::string> HttpTestServer::Requests(std::size_t count) {
  std::unique_lock lock(m_mutex);
  // After ten seconds the wait gives up and the caller gets whatever was recorded, perhaps fewer
  // than `count` entries.
  m_ended.wait_for(lock, std::chrono::seconds(10), [&] { return m_ended_count >= count; });
  return m_requests;
}

int HttpTestServer::ClosedPort() {
  int port = 0;
  ::close(BindToFreePort(port));
  return port;
}

// Waits until `fd` is ready for `events` (a negative fd only waits out the time); false
// when the time ran out or the server is stopping.
bool HttpTestServer::Wait(int fd, short events, int timeout_milliseconds) {
  pollfd polled[2] = {{fd, events, 0}, {m_stop[0], POLLIN, 0}};
  while (::poll(polled, 2, timeout_milliseconds) < 0) {
    if (errno != EINTR) return false;
  }
  // Stopping wins even if `fd` is ready too. Hang-ups and errors also set `revents`, so a broken
  // connection counts as ready and the next call on it finds out. A negative `fd` is ignored by
  // poll, so such a wait returns false.
  return polled[1].revents == 0 && polled[0].revents != 0;
}

bool HttpTestServer::Stopping() {
  pollfd stop{m_stop[0], POLLIN, 0};
  return ::poll(&stop, 1, 0) > 0;
}

void HttpTestServer::Serve() {
  while (Wait(m_listener, POLLIN, -1)) {
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ServeConnection(connection);
    // Counting under the lock keeps a waiter in Requests from missing the notification between its
    // check and its sleep.
    std::lock_guard lock(m_mutex);
    ++m_ended_count;
    m_ended.notify_all();
  }
}

void HttpTestServer::Record(std::size_t index, const char* data, std::size_t size) {
  std::lock_guard lock(m_mutex);
  m_requests[index].append(data, size);
}

void HttpTestServer::ServeConnection(int connection) {
  std::size_t index = 0;
  {
    // The entry is made before a byte arrives, so a silent connection still appears, as an empty
    // string.
    std::lock_guard lock(m_mutex);
    index = m_requests.size();
    m_requests.emplace_back();
  }
  const int no_delay = 1;  // each scripted block leaves as a packet of its own
  ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
  char buffer[4096];
  // Takes what the client sends; false once it has closed or failed.
  const auto receive = [&](int flags) {
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, flags);
    if (n > 0) Record(index, buffer, static_cast<std::size_t>(n));
    // Zero means the client closed its side. EAGAIN keeps the connection open because the calls
    // with MSG_DONTWAIT may find nothing to read.
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
  };
  const auto request_complete = [&] {
    std::lock_guard lock(m_mutex);
    // Searching the whole record finds an empty line that arrived split over two reads.
    return m_requests[index].find(kEmptyLine) != std::string::npos;
  };

  bool open = true;
  while (open && !request_complete()) open = Wait(connection, POLLIN, -1) && receive(0);
  std::optional<ScriptedAnswer> answer;
  {
    std::lock_guard lock(m_mutex);
    // A client that left before completing its request uses up no answer.
    if (open && !m_script.empty()) {
      answer = std::move(m_script.front());
      m_script.pop_front();
    }
  }
  if (!answer) {
    ::close(connection);
    return;
  }

  // The first block goes out at once and later ones after a pause: three blocks with the default
  // 200 ms leave at about 0, 200 and 400 ms.
  for (std::size_t i = 0; open && i < answer->blocks.size(); ++i) {
    if (i > 0) {
      Wait(-1, 0, static_cast<int>(answer->pause.count()));
      open = !Stopping() && Wait(connection, POLLOUT, -1);
    }
    open = open && SendAll(connection, answer->blocks[i]);
  }
  switch (answer->end) {
    // Shutting down just the sending side signals the end of the answer while reading goes on
    // until the client leaves. Closing with unread input could send a reset and cost the client
    // the end of the answer.
    case AnswerEnd::kClose:
      ::shutdown(connection, SHUT_WR);
      [[fallthrough]];
    case AnswerEnd::kStall:
      while (open) open = Wait(connection, POLLIN, -1) && receive(0);
      break;
    case AnswerEnd::kReset: {
      receive(MSG_DONTWAIT);
      // Lingering for zero seconds makes the close below send a reset instead of an orderly end.
      const linger abort{1, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      break;
    }
    case AnswerEnd::kEndless: {
      const std::string filler(64 * 1024, 'x');
      // Neither direction may block, so the client's bytes are still recorded while it reads
      // slowly. A full send buffer gives EAGAIN, and the loop waits again.
      while (open && Wait(connection, POLLIN | POLLOUT, -1)) {
        open = receive(MSG_DONTWAIT) && (::send(connection, filler.data(), filler.size(),
                                                MSG_NOSIGNAL | MSG_DONTWAIT) >= 0 ||
                                         errno == EAGAIN || errno == EINTR);
      }
      break;
    }
  }
  ::close(connection);
}

}  // namespace vellumkit::testing
