/*
 * Runs the update exchange over real sockets on the loopback address. A test scripts the server's
 * answers in order, then makes one connection per request: AskOnce for version and size, Download
 * for the program, whose blocks go through UpdateDownload into a temporary folder. Afterwards
 * Requests shows what the server received. Answers must be queued before the connection that is to
 * get them, since one without an answer is closed.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "services/test_publisher.h"
#include "services/update_download.h"
#include "services/update_exchange.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"

// The update exchange against the test server, through a plain blocking client that does
// what the program's connections do, with short limits.
namespace vellumkit {
namespace {

using namespace std::chrono_literals;
using testing::AnswerEnd;
using testing::HttpTestServer;
using testing::ReadFileBytes;
using testing::ScriptedAnswer;
using testing::TempFolder;
using testing::TestPublisher;

// Owns one socket from construction to destruction. Copying is ruled out because two objects would
// close the same descriptor.
class Connection {
 public:
  Connection(int port, std::chrono::milliseconds limit) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval time{0, static_cast<suseconds_t>(limit.count() * 1000)};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Saved at once, because a later system call may overwrite errno.
    if (!m_connected) m_error = errno;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { ::close(m_fd); }

  bool Connected() const { return m_connected; }
  int Error() const { return m_error; }

  void Send(const std::string& request) {
    // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program. ASSERT_EQ needs a function that returns void, and its failure leaves
    // only Send, not the caller.
    ASSERT_EQ(::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  }

  // One receive of at most a block; empty at the end, after the limit, or on a failure.
  std::string Receive() {
    char block[kUpdateReceiveBlock];
    const ssize_t n = ::recv(m_fd, block, sizeof block, 0);
    // An orderly end leaves the error at 0. That is how callers tell the cases behind an empty
    // result apart: 0 for the end, EAGAIN for the limit, ECONNRESET for a reset.
    if (n < 0) m_error = errno;
    return n > 0 ? std::string(block, static_cast<std::size_t>(n)) : std::string();
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  int m_error = 0;
};

// A request that is answered by its first block, as the version and size requests are.
std::string AskOnce(int port, const std::string& request) {
  Connection connection(port, 2s);
  connection.Send(request);
  // Whatever the server sends after this one block is lost when the connection closes on return.
  return connection.Receive();
}

struct Downloaded {
  DownloadResult result;
  int progress;
  int receive_error;
};

Downloaded Download(int port, const UpdateNames& names, std::int64_t size,
                    const std::optional<PublisherKey>& publisher,
                    std::size_t limit = kUpdateResponseLimit) {
  Connection connection(port, 300ms);
  connection.Send(DownloadRequest(names));
  UpdateDownload download(size, limit);
  // The emptiness test comes first, so the end of the connection is never handed on as a block.
  // The loop also ends when the download refuses a block, and then the receive error stays 0.
  for (std::string block = connection.Receive(); !block.empty() && download.Receive(block);
       block = connection.Receive()) {
  }
  const int progress = download.Progress();
  // Finish runs before Error is read, but its file operations cannot disturb the result, as the
  // connection keeps its own copy of errno. The running version is 1.2, so the publisher's default
  // of 1.3 is newer.
  return {download.Finish(names.download_file, {publisher, names.program_name, "1.2"}), progress,
          connection.Error()};
}

std::string Header(std::size_t length) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

class UpdateOverHttpTest : public ::testing::Test {
 protected:
  HttpTestServer server;
  TempFolder folder;
  TestPublisher publisher;
  // Needs the folder and the server's port, so both are declared above it. "Vellumkit" becomes the
  // program name "vellumkit", the name TestPublisher signs for by default.
  const UpdateNames names = MakeUpdateNames(folder.File("Vellumkit"), {"127.0.0.1", server.Port()});
  const std::string program = std::string(20000, 'p') + "new version";
  const std::string signed_file = publisher.Signed(program);
};

TEST_F(UpdateOverHttpTest, CheckDownloadsAndWritesTheSignedProgram) {
  server.Answer(Header(3) + "1.3");
  server.Answer(Header(signed_file.size()));
  const std::string response = Header(signed_file.size()) + signed_file;
  // The cuts at 5000 and 14000 fall inside the body, so the signed file has to be put together
  // from several receives.
  server.Answer(ScriptedAnswer{
      {response.substr(0, 5000), response.substr(5000, 9000), response.substr(14000)},
      AnswerEnd::kClose,
      20ms});

  EXPECT_EQ(CompareVersions(AskOnce(server.Port(), VersionRequest(names)), "1.2"),
            VersionVerdict::kNewer);
  const std::int64_t size = ReadContentLength(AskOnce(server.Port(), SizeRequest(names)));
  EXPECT_EQ(size, static_cast<std::int64_t>(signed_file.size()));
  const Downloaded downloaded = Download(server.Port(), names, size, publisher.Key());
  EXPECT_EQ(downloaded.result.outcome, DownloadOutcome::kInstalled);
  // The header lines count as received too, so the total exceeds the announced size and the
  // progress is capped at 100.
  EXPECT_EQ(downloaded.progress, 100);
  EXPECT_EQ(ReadFileBytes(names.download_file), program);

  const std::vector<std::string> requests = server.Requests(3);
  ASSERT_EQ(requests.size(), 3u);
  // Written out instead of calling VersionRequest, so that the port in the address is checked
  // against a text of its own.
  EXPECT_EQ(requests[0], "GET http://127.0.0.1:" + std::to_string(server.Port()) +
                             "/files/vellumkit.ver HTTP/1.0\r\n\r\n\r\n");
  EXPECT_EQ(requests[1], SizeRequest(names));
  EXPECT_EQ(requests[2], DownloadRequest(names));
}

TEST_F(UpdateOverHttpTest, VersionInASecondBlockIsNotRead) {
  // The pause of a second keeps the two parts from arriving in one receive. The version would be
  // newer, but the single receive sees header lines only.
  server.Answer(ScriptedAnswer{{Header(3), "1.3"}, AnswerEnd::kClose, 1s});
  EXPECT_EQ(CompareVersions(AskOnce(server.Port(), VersionRequest(names)), "1.2"),
            VersionVerdict::kNotAvailable);
}

TEST_F(UpdateOverHttpTest, GarbageAnswersNameNoVersionAndNoSize) {
  // The three answers are used up in this order: one without a status line, one whose field name
  // is in lower case, and one that closes without a byte.
  server.Answer("\x16\x03\x01 garbage \xff\r\n\r\nno number");
  server.Answer("HTTP/1.0 200 OK\r\ncontent-length: 5000\r\n\r\n");
  server.Answer("");  // closed without a byte
  EXPECT_EQ(CompareVersions(AskOnce(server.Port(), VersionRequest(names)), "1.2"),
            VersionVerdict::kNotAvailable);
  EXPECT_EQ(ReadContentLength(AskOnce(server.Port(), SizeRequest(names))), 0);
  EXPECT_EQ(AskOnce(server.Port(), SizeRequest(names)), "");
}

TEST_F(UpdateOverHttpTest, BrokenDownloadsLeaveNoProgramBehind) {
  const std::string response = Header(signed_file.size()) + signed_file;
  struct Case {
    const char* label;
    ScriptedAnswer answer;
    DownloadOutcome outcome;
    int receive_error;
  };
  // After a stall or a reset, the 10000 bytes that came are still judged, and their last 64 are no
  // valid signature. The endless body is stopped by the download itself and not by the socket,
  // hence its error of 0.
  const Case cases[] = {
      {"a stall after half",
       {{response.substr(0, 10000)}, AnswerEnd::kStall},
       DownloadOutcome::kBadSignature,
       EAGAIN},
      {"a stall before any byte",
       {{}, AnswerEnd::kStall},
       DownloadOutcome::kNothingReceived,
       EAGAIN},
      {"a reset after half",
       {{response.substr(0, 10000)}, AnswerEnd::kReset},
       DownloadOutcome::kBadSignature,
       ECONNRESET},
      {"an endless body",
       {{Header(signed_file.size())}, AnswerEnd::kEndless},
       DownloadOutcome::kTooLarge,
       0},
  };
  for (const Case& c : cases) {
    server.Answer(c.answer);
    const Downloaded downloaded =
        Download(server.Port(), names, static_cast<std::int64_t>(signed_file.size()),
                 publisher.Key(), 1 << 20);
    EXPECT_EQ(downloaded.result.outcome, c.outcome) << c.label;
    EXPECT_EQ(downloaded.receive_error, c.receive_error) << c.label;
    EXPECT_FALSE(std::filesystem::exists(names.download_file)) << c.label;
  }
  // Four rows, four requests: even the stalled and reset connections had delivered theirs.
  EXPECT_EQ(server.Requests(4).size(), 4u);
}

TEST_F(UpdateOverHttpTest, ServerThatIsNotThereRefusesTheConnection) {
  // Nothing listens on this port, so the loopback address refuses the connection outright.
  Connection connection(HttpTestServer::ClosedPort(), 2s);
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(connection.Error(), ECONNREFUSED);
}

TEST_F(UpdateOverHttpTest, ConnectionBeyondTheScriptIsClosedUnanswered) {
  // No answer was queued, yet the server reads and records the request before it closes, as the
  // next check shows.
  EXPECT_EQ(AskOnce(server.Port(), VersionRequest(names)), "");
  EXPECT_EQ(server.Requests(1), std::vector<std::string>{VersionRequest(names)});
}

}  // namespace
}  // namespace vellumkit
