#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vellumkit::testing {

// How a scripted answer goes on once its blocks are sent.
enum class AnswerEnd {
  kClose,    // the server closes the connection, as an HTTP/1.0 answer ends
  kStall,    // the server sends nothing more and keeps the connection until the client leaves
  kReset,    // the connection is reset (TCP RST)
  kEndless,  // filler bytes follow for as long as the client reads
};

struct ScriptedAnswer {
  std::vector<std::string> blocks;  // sent one after another, `pause` apart
  AnswerEnd end = AnswerEnd::kClose;
  std::chrono::milliseconds pause{200};
};

// An HTTP/1.0 server on 127.0.0.1 that answers from a script, without Qt, so that tests
// of both layers can talk to it. Each connection takes the next scripted answer once the
// request's empty line has arrived; a connection beyond the script is closed unanswered.
// Every byte a client sends on a connection is recorded. Connections are served one at a
// time, in the order they arrive.
class HttpTestServer {
 public:
  HttpTestServer();  // listens on a free port
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;
  ~HttpTestServer();  // ends every connection

  int Port() const { return m_port; }

  void Answer(ScriptedAnswer answer);
  void Answer(std::string reply) { Answer(ScriptedAnswer{{std::move(reply)}}); }

  // What the client sent on each connection, in order, once `count` connections have
  // ended (waiting a few seconds at most for them).
  std::vector<std::string> Requests(std::size_t count);

  // A port on 127.0.0.1 on which nothing listens.
  static int ClosedPort();

 private:
  void Serve();
  void ServeConnection(int connection);
  bool Wait(int fd, short events, int timeout_milliseconds);
  bool Stopping();
  void Record(std::size_t index, const char* data, std::size_t size);

  int m_listener = -1;
  int m_stop[2] = {-1, -1};  // a pipe whose readable end wakes every wait to stop
  int m_port = 0;
  std::mutex m_mutex;
  std::condition_variable m_ended;
  std::deque<ScriptedAnswer> m_script;
  std::vector<std::string> m_requests;
  std::size_t m_ended_count = 0;
  std::thread m_thread;
};

}  // namespace vellumkit::testing
