/*
 * Runs the online update from the version question to the installed file against a scripted HTTP
 * server on the local machine and a scripted desktop that answers the message boxes. A test queues
 * the server's answers and the box answers in the order they will be used, runs the check, and
 * then compares the boxes shown, the requests received and the files left behind. A full update
 * makes three requests in turn: the version, the size of the download and the download itself. The
 * check keeps handling events while it waits, so timers set by a test can play the user in the
 * middle of it. A fresh fixture for each data row keeps one row's answers and files from reaching
 * the next.
 */
#include "services/online_update.h"

#include <sys/stat.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <map>

#include "base/message_box_style.h"
#include "services/qt_update_network.h"
#include "services/update_check.h"

// Lets UpdateLimits be a column of test data. The macro has to stand outside the namespace, with
// the type's full name.
Q_DECLARE_METATYPE(vellumkit::UpdateLimits)

namespace vellumkit {

using namespace std::chrono_literals;
using testing::AnswerEnd;
using testing::Header;
using testing::HttpTestServer;
using testing::ReadFileBytes;
using testing::ScriptedAnswer;
using testing::TestPublisher;
using testing::UpdateCheck;
using testing::WriteFileBytes;

namespace {

// Compared character for character with what the boxes said, so a change to a message in the
// program has to be made here as well.
constexpr const char* kNotAvailable = "Update information not available!";
constexpr const char* kLatest = "You have the latest update!";
constexpr const char* kAvailable = "Update available. Download and install?";
constexpr const char* kNotFound = "Download file Not found!";
constexpr const char* kFailed = "Download of updated version failed!";
constexpr const char* kComplete = "Download complete. Install and restart?";

// The blocks go out 100 ms apart, so the program receives them separately; a list of one block
// arrives as one answer.
ScriptedAnswer AnswerOf(const QByteArrayList& blocks, AnswerEnd end = AnswerEnd::kClose) {
  ScriptedAnswer answer{{}, end, 100ms};
  for (const QByteArray& block : blocks) answer.blocks.push_back(block.toStdString());
  return answer;
}

// Passes the length along, so a NUL byte inside the text does not cut it short.
QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

// The progress window while one is shown.
QWidget* ShownProgressWindow() {
  // Told apart from other windows by a progress bar that is its direct child; a bar nested deeper
  // does not count. The result is null while no such window is visible, and callers rely on that
  // to know the stage.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->findChild<QProgressBar*>({}, Qt::FindDirectChildrenOnly)) {
      return window;
    }
  }
  return nullptr;
}

QStringList FilesIn(const std::string& folder) {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted to let two listings be
  // compared.
  names.sort();
  return names;
}

// A file that is missing counts as not runnable; otherwise the owner's execute bit decides.
bool IsRunnable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}

// The update's network, but the download's connection goes to a port nobody listens on.
class DownloadServerGone final : public UpdateNetwork {
 public:
  Result<std::unique_ptr<UpdateConnection>> Connect(const UpdateServer& server,
                                                    const UpdateLimits& limits,
                                                    const UpdateDeadline& deadline) override {
    // Connections 1 and 2, for the version and the size, go through to the real test server. From
    // the third on the port is swapped for a closed one on the same host.
    if (++m_connections < 3) return m_network.Connect(server, limits, deadline);
    return m_network.Connect({server.host, HttpTestServer::ClosedPort()}, limits, deadline);
  }

 private:
  QtUpdateNetwork m_network;
  int m_connections = 0;
};

}  // namespace

// Qt Test calls the private slots as tests, takes the rows of a test from the slot of the same
// name ending in _data, and puts init() and cleanup() around each row.
class OnlineUpdateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<UpdateCheck> m_check;
  // 30011 bytes long, which is more than the 20000 byte response limit and the 10000 byte half
  // answer used further down. Shortening it would change what those tests exercise.
  const std::string m_program = std::string(30000, 'p') + "version 1.3";

  UpdateCheck& Check() { return *m_check; }
  testing::ScriptedDesktop& Desktop() { return m_check->app.desktop; }
  // Signs anew at each call. Tests take the size from one call and the bytes from another, so the
  // signed length has to be the same each time.
  std::string Signed() const { return m_check->publisher.Signed(m_program); }

 private slots:
  void init() {
    m_check = std::make_unique<UpdateCheck>();
    // An earlier download lies in place from the start, so a test can tell whether the check
    // removed, replaced or kept it.
    WriteFileBytes(Check().download, "an earlier download");
  }
  void cleanup() {
    // An answer left over means that an expected box never came up, which fails the test even if
    // its own checks passed.
    QVERIFY(Desktop().AllAnswersUsed());
    m_check.reset();
  }

  void theThreeRequestsGoOutAsWritten() {
    const std::string response = Header(Signed().size()) + Signed();
    Check().Offer(AnswerOf({Bytes(response)}), Signed().size());
    // OK accepts the download and Cancel declines the restart at the end, so the test program is
    // not restarted.
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdCancel);
    Check().Run();
    const std::string server = "http://127.0.0.1:" + std::to_string(Check().server.Port());
    const std::vector<std::string> requests = Check().server.Requests(3);
    QCOMPARE(requests.size(), 3u);
    // The request line carries the full address, server included. The version and size requests
    // end with one line break more than the download request, and the comparison holds them to
    // that.
    QCOMPARE(requests[0], "GET " + server + "/files/vellumkit.ver HTTP/1.0\r\n\r\n\r\n");
    QCOMPARE(requests[1], "HEAD " + server + "/files/vellumkit.new HTTP/1.0\r\n\r\n\r\n");
    QCOMPARE(requests[2], "GET " + server + "/files/vellumkit.new HTTP/1.0\r\n\r\n");
  }

  void versionAnswers_data() {
    QTest::addColumn<QByteArrayList>("blocks");
    QTest::addColumn<QString>("told");
    QTest::addColumn<unsigned>("style");
    const QByteArray header = Bytes(Header(3));
    // Header lines that end 255 characters in: the version's first character is the 256th.
    const QByteArray long_header =
        "HTTP/1.0 200 OK\r\nServer: " + QByteArray(226, 'x') + "\r\n\r\n";
    QTest::newRow("1.2, the running version") << QByteArrayList{header + "1.2"} << kLatest << 0x40u;
    QTest::newRow("1.1, older") << QByteArrayList{header + "1.1"} << kLatest << 0x40u;
    // Versions compare as decimal numbers, not part by part: 1.10 is the same as 1.1 and so below
    // 1.2, while 1.21 is above it.
    QTest::newRow("1.10, less than 1.2") << QByteArrayList{header + "1.10"} << kLatest << 0x40u;
    QTest::newRow("1.21, newer") << QByteArrayList{header + "1.21"} << kAvailable << 0x2021u;
    QTest::newRow("garbage") << QByteArrayList{"\x16\x03\x01\xff junk\r\n\r\nnot a number"}
                             << kNotAvailable << 0x30u;
    QTest::newRow("no body") << QByteArrayList{"HTTP/1.0 200 OK\r\n\r\n"} << kNotAvailable << 0x30u;
    QTest::newRow("no empty line") << QByteArrayList{"1.3"} << kNotAvailable << 0x30u;
    QTest::newRow("closed without a byte") << QByteArrayList{} << kNotAvailable << 0x30u;
    QTest::newRow("a NUL before the empty line")
        << QByteArrayList{QByteArray("HTTP/1.0 200 OK\r\n\0\r\n\r\n1.3", 24)} << kNotAvailable
        << 0x30u;
    // The header takes 17 + 8 + 226 + 4 = 255 characters, so "1.3" fills places 256 to 258 and is
    // read whole.
    QTest::newRow("version within 259 characters")
        << QByteArrayList{long_header + "1.3"} << kAvailable << 0x2021u;
    // Two more characters in the Server line make the header 257 long. Only "1." fits before the
    // cut at 259, and that is less than 1.2.
    QTest::newRow("version cut at the 259th character: 1.")
        << QByteArrayList{QByteArray(long_header).insert(25, "xx") + "1.3"} << kLatest << 0x40u;
    // Seven more make the header 262 long, so the cut falls before the end of the empty line and
    // no version is found.
    QTest::newRow("header lines past 259 characters")
        << QByteArrayList{QByteArray(long_header).insert(25, "xxxxxxx") + "1.3"} << kNotAvailable
        << 0x30u;
    // The body does offer 1.3, but an answer with a status other than success is not read for a
    // version, nor is the redirection followed.
    QTest::newRow("a redirection with a newer version")
        << QByteArrayList{"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\n1.3"}
        << kNotAvailable << 0x30u;
    QTest::newRow("an error page with a number")
        << QByteArrayList{"HTTP/1.0 503 Service Unavailable\r\n\r\n2 hours"} << kNotAvailable
        << 0x30u;
    // The version comes 100 ms after the header lines, and only the first block received is looked
    // at.
    QTest::newRow("version in a second block")
        << QByteArrayList{header, "1.3"} << kNotAvailable << 0x30u;
  }
  void versionAnswers() {
    QFETCH(QByteArrayList, blocks);
    QFETCH(QString, told);
    QFETCH(unsigned, style);
    Check().server.Answer(AnswerOf(blocks));
    // Cancel stops at the download question, so a newer version also ends after one box and one
    // request.
    Desktop().AnswerNextMessage(told == kAvailable ? mb::kIdCancel : mb::kIdOk);
    Check().Run();
    QCOMPARE(Check().Told(), QStringList{told});
    const auto& asked = Desktop().asked().front();
    QCOMPARE(asked.caption, QString("Online Update"));
    QCOMPARE(asked.style, style);
    QCOMPARE(Check().server.Requests(1).size(), 1u);
    // Only the OK to the download question removes an earlier download.
    QCOMPARE(ReadFileBytes(Check().download), std::string("an earlier download"));
  }

  void sizeAnswers_data() {
    QTest::addColumn<QByteArray>("answer");
    // Expected to fail like an answer without any length: the header's name is matched in its
    // exact letter case.
    QTest::newRow("content-length: in another case")
        << QByteArray("HTTP/1.0 200 OK\r\ncontent-length: 5000\r\n\r\n");
    QTest::newRow("no Content-Length") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n");
    QTest::newRow("Content-Length: 0")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("closed without a byte") << QByteArray();
    // The length is given here, but a status other than success makes it worthless, as in the row
    // after this one.
    QTest::newRow("a redirection with a Content-Length")
        << QByteArray("HTTP/1.0 302 Found\r\nLocation: /x\r\nContent-Length: 5000\r\n\r\n");
    QTest::newRow("an error page with a Content-Length")
        << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Length: 5000\r\n\r\n");
  }
  void sizeAnswers() {
    QFETCH(QByteArray, answer);
    Check().server.Answer(Header(3) + "1.3");
    Check().server.Answer(answer.toStdString());
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdOk);
    Check().Run();
    QCOMPARE(Check().Told(), (QStringList{kAvailable, kNotFound}));
    QCOMPARE(Desktop().asked().back().style, 0x30u);
    // The OK to the download question has already removed the earlier download, although the size
    // request then found nothing to fetch. No third request follows.
    QVERIFY(!std::filesystem::exists(Check().download));
    QCOMPARE(Check().server.Requests(2).size(), 2u);
  }

  void downloads_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("status");  // beside the message, for a refused signature
    const QString bad = "The download's signature does not check out: it was not installed.";
    const QString none =
        "The download carries no signature of the publisher: it was not installed.";
    const QString not_newer =
        "The download is signed as a version no newer than this one: it was not installed.";
    QTest::newRow("signed, in one block") << "signed" << true << "";
    QTest::newRow("signed, in blocks apart") << "signed in blocks" << true << "";
    QTest::newRow("signed by another publisher") << "signed by a stranger" << false << bad;
    QTest::newRow("a byte changed") << "changed" << false << bad;
    // The program is longer than a signature, so some of its bytes are taken for one and fail the
    // check. The ten bytes of the next row leave no room for one, which gives the other message.
    QTest::newRow("no signature") << "unsigned" << false << bad;
    QTest::newRow("shorter than a signature") << "tiny" << false << none;
    QTest::newRow("no empty line after the header lines") << "no empty line" << false << none;
    // This row and the next two fail before there is a signature to judge, so the status bar stays
    // empty.
    QTest::newRow("closed without a byte") << "nothing" << false << "";
    QTest::newRow("a redirection with the signed program") << "redirection" << false << "";
    QTest::newRow("an error page with the signed program") << "error page" << false << "";
    QTest::newRow("an older build, signed as 1.1, served as 1.3") << "older" << false << not_newer;
    QTest::newRow("a build signed as the running version 1.2") << "running" << false << not_newer;
    QTest::newRow("a build signed for another program")
        << "other program" << false
        << "The download is signed for another program: it was not installed.";
    QTest::newRow("signed as the program alone")
        << "no statement" << false
        << "The download's signature names no program and version: it was not installed.";
  }
  void downloads() {
    QFETCH(QString, response);
    QFETCH(bool, installed);
    QFETCH(QString, status);
    const std::string body = Signed();
    // Holds the plain responses by name. The names "signed in blocks", "changed" and "nothing"
    // have no entry and are handled below; a misspelt name makes at() throw.
    const std::map<QString, std::string> responses = {
        {"signed", Header(body.size()) + body},
        {"signed by a stranger", Header(body.size()) + TestPublisher().Signed(m_program)},
        {"unsigned", Header(m_program.size()) + m_program},
        {"tiny", Header(10) + "0123456789"},
        {"no empty line", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n" + body},
        {"redirection", "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\n" + body},
        {"error page", "HTTP/1.0 404 Not Found\r\n\r\n" + body},
        {"older", Header(body.size()) + Check().publisher.Signed(m_program, "1.1")},
        {"running", Header(body.size()) + Check().publisher.Signed(m_program, "1.2")},
        {"other program",
         Header(body.size()) + Check().publisher.Signed(m_program, "1.3", "vellumkit-cli")},
        {"no statement", Header(body.size()) + Check().publisher.SignedAsIs(m_program)},
    };
    ScriptedAnswer answer{{}, AnswerEnd::kClose, 20ms};
    if (response == "signed in blocks") {
      const std::string whole = responses.at("signed");
      // Cuts after 100 and after 9100 bytes, so the pieces put together give the signed response
      // again.
      answer.blocks = {whole.substr(0, 100), whole.substr(100, 9000), whole.substr(9100)};
    } else if (response == "changed") {
      std::string changed = responses.at("signed");
      // Flips one bit in the middle. The length stays right, so only the signature can tell the
      // difference.
      changed[changed.size() / 2] ^= 1;
      answer.blocks = {changed};
    } else if (response != "nothing") {
      answer.blocks = {responses.at(response)};
    }
    Check().Offer(answer, body.size());
    Desktop().AnswerNextMessage(mb::kIdOk);
    // The second box is the restart question after a good download, declined here, or else the
    // notice of failure, which only has an OK to give.
    Desktop().AnswerNextMessage(installed ? mb::kIdCancel : mb::kIdOk);
    Check().Run();
    QCOMPARE(Check().Told(), (QStringList{kAvailable, installed ? kComplete : kFailed}));
    QCOMPARE(Desktop().asked().back().style, installed ? 0x31u : 0x30u);
    QCOMPARE(Check().app.window->StatusText(), status);
    QCOMPARE(std::filesystem::exists(Check().download), installed);
    if (installed) {
      // The file must hold the program alone, without the header lines and without what the
      // publisher added in signing it.
      QCOMPARE(ReadFileBytes(Check().download), m_program);
      QVERIFY(IsRunnable(Check().download));
    }
    // Cancel to the restart keeps the download, and the program runs on.
    QVERIFY(!Check().app.state.RestartPending);
    QVERIFY(Check().app.window->isVisible());
    QVERIFY(!ShownProgressWindow());
  }

  void failedRequestsAreReportedThenTakenAsEmpty_data() {
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<bool>("versionStalls");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("report");
    // The %1 stands for the port, which is known only when the test runs and is filled in there.
    QTest::newRow("version: nobody listens")
        << false << false << QStringList{"Error", kNotAvailable}
        << "Untrapped Error #111 (Cannot connect to 127.0.0.1:%1: Connection refused)";
    // Each step may wait 5 seconds, but the whole request no more than 300 milliseconds.
    QTest::newRow("version: no answer")
        << true << true << QStringList{"Error", kNotAvailable}
        << "Untrapped Error #110 (No answer from 127.0.0.1:%1 within 300 milliseconds in all)";
    QTest::newRow("size: no answer")
        << true << false << QStringList{kAvailable, "Error", kNotFound}
        << "Untrapped Error #110 (No answer from 127.0.0.1:%1 within 300 milliseconds in all)";
  }
  void failedRequestsAreReportedThenTakenAsEmpty() {
    QFETCH(bool, serverThere);
    QFETCH(bool, versionStalls);
    QFETCH(QStringList, told);
    QFETCH(QString, report);
    UpdateLimits limits{5s, 5s, 5s};
    // The steps could wait 5 seconds each, so only this limit on the whole request can end the
    // stall before the 3 seconds allowed below.
    limits.request = 300ms;
    UpdateSource source = Check().Source(limits);
    // Changes the test's copy of the source, which must happen before UseSource() hands it to the
    // window.
    if (!serverThere) source.server.port = HttpTestServer::ClosedPort();
    Check().app.window->onlineUpdate->UseSource(source);
    if (versionStalls) {
      Check().server.Answer(ScriptedAnswer{{}, AnswerEnd::kStall});
    } else {
      Check().server.Answer(Header(3) + "1.3");
      Check().server.Answer(ScriptedAnswer{{}, AnswerEnd::kStall});
    }
    // One OK for each box expected, error boxes included, since cleanup() wants every answer used.
    for (int i = 0; i < told.size(); ++i) Desktop().AnswerNextMessage(mb::kIdOk);
    const qint64 took = Check().Run();
    QVERIFY2(took < 3000, qPrintable(QString::number(took) + " ms"));
    QStringList shown;
    for (const auto& asked : Desktop().asked()) {
      // Error boxes are listed by their caption because their text is long and holds the port; its
      // beginning is compared separately.
      shown << (asked.caption == "Error" ? asked.caption : asked.text);
      if (asked.caption == "Error") {
        QVERIFY2(asked.text.startsWith(report.arg(source.server.port)), qPrintable(asked.text));
        QVERIFY(asked.text.contains("following execution of CheckForUpdate"));
      }
    }
    QCOMPARE(shown, told);
  }

  void brokenDownloadsLeaveNoFileBehind_data() {
    // The end is passed as an int, since AnswerEnd is not declared as a type for test data, and is
    // cast back in the test.
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("half");
    QTest::newRow("a stall before any byte") << int(AnswerEnd::kStall) << false;
    QTest::newRow("a stall after half") << int(AnswerEnd::kStall) << true;
    QTest::newRow("a reset after half") << int(AnswerEnd::kReset) << true;
    QTest::newRow("an endless body") << int(AnswerEnd::kEndless) << false;
    QTest::newRow("past the response limit") << int(AnswerEnd::kClose) << false;
  }
  void brokenDownloadsLeaveNoFileBehind() {
    QFETCH(int, end);
    QFETCH(bool, half);
    const auto answer_end = static_cast<AnswerEnd>(end);
    // The 300 ms are what ends a silent connection here, while the other two limits stay out of
    // the way at 5 seconds.
    UpdateLimits limits{5s, 5s, 300ms};
    limits.response = 20000;  // less than the signed program
    Check().app.window->onlineUpdate->UseSource(Check().Source(limits));
    const std::string response = Header(Signed().size()) + Signed();
    // Starts as the header alone, which suits the endless body. The lines below replace it with
    // the first 10000 bytes for a half answer, with nothing for a stall before any byte, or with
    // the whole response, which is over the limit of 20000.
    ScriptedAnswer answer{{Header(Signed().size())}, answer_end};
    if (half) answer.blocks = {response.substr(0, 10000)};
    if (answer_end == AnswerEnd::kStall && !half) answer.blocks.clear();
    if (answer_end == AnswerEnd::kClose) answer.blocks = {response};
    Check().Offer(answer, Signed().size());
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdOk);
    // The OK to the download question removes this file anyway. Taking it away first lets the
    // listing before the run equal the one after it.
    std::filesystem::remove(Check().download);
    const QStringList before = FilesIn(Check().app.folder.Path());
    const qint64 took = Check().Run();
    QVERIFY2(took < 3000, qPrintable(QString::number(took) + " ms"));
    QCOMPARE(Check().Told(), (QStringList{kAvailable, kFailed}));
    QCOMPARE(FilesIn(Check().app.folder.Path()), before);  // no download, no temporary
  }

  void slowDownloadsAreGivenUpInTime_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<UpdateLimits>("limits");
    // Every receive comes well within its own limit of 5 seconds.
    UpdateLimits rate{5s, 5s, 5s};
    // After 300 ms of grace the rate counts. A byte every 100 ms makes 10 bytes a second, far
    // below the least rate of 65536.
    rate.rate_grace = 300ms;
    rate.least_rate = 64 * 1024;
    UpdateLimits in_all{5s, 5s, 5s};
    // Data comes at 4096 bytes every 20 ms, about 200000 a second, so speed is no reason to stop
    // and only the 600 ms for the whole download can.
    in_all.download = 600ms;
    QTest::newRow("a byte every 100 ms: below the rate") << "drip" << rate;
    QTest::newRow("the whole program, then a byte every 100 ms") << "drip after all" << rate;
    QTest::newRow("4 KiB every 20 ms without end: past the time in all") << "steady" << in_all;
  }
  void slowDownloadsAreGivenUpInTime() {
    QFETCH(QString, server);
    QFETCH(UpdateLimits, limits);
    Check().app.window->onlineUpdate->UseSource(Check().Source(limits));
    const std::string whole = Header(Signed().size()) + Signed();
    ScriptedAnswer answer{{whole.substr(0, 100)}, AnswerEnd::kClose, 100ms};
    if (server == "drip after all") answer.blocks = {whole};
    // A thousand single bytes at 100 ms would take 100 seconds, as would the 5000 blocks at 20 ms
    // of the steady server. A run under 3 seconds therefore shows that the check gave up by
    // itself.
    for (int i = 0; i < 1000; ++i) answer.blocks.push_back("x");
    if (server == "steady") {
      answer = ScriptedAnswer{{Header(Signed().size())}, AnswerEnd::kClose, 20ms};
      for (int i = 0; i < 5000; ++i) answer.blocks.push_back(std::string(4096, 'x'));
    }
    Check().Offer(answer, Signed().size());
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdOk);
    const qint64 took = Check().Run();
    QVERIFY2(took < 3000, qPrintable(QString::number(took) + " ms"));
    QCOMPARE(Check().Told(), (QStringList{kAvailable, kFailed}));
    QVERIFY(!std::filesystem::exists(Check().download));
    QCOMPARE(Check().server.Requests(3).size(), 3u);  // the download's connection was closed
  }

  void theUserGivesTheWaitUpAtOnceAndNothingIsWritten_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("waitingFor");
    // The Cancel button exists only in the progress window, so this way of giving up is paired
    // with the download alone.
    QTest::newRow("Cancel in the progress window") << "Cancel"
                                                   << "download";
    QTest::newRow("Esc during the download") << "Esc"
                                             << "download";
    QTest::newRow("closing the main window during the download") << "close"
                                                                 << "download";
    QTest::newRow("Esc during the version request") << "Esc"
                                                    << "version";
    QTest::newRow("closing the main window during the version request") << "close"
                                                                        << "version";
    QTest::newRow("closing the main window during the size request") << "close"
                                                                     << "size";
  }
  void theUserGivesTheWaitUpAtOnceAndNothingIsWritten() {
    QFETCH(QString, how);
    QFETCH(QString, waitingFor);
    MainWindow& window = *Check().app.window;
    // The server sends part of the answer at most, then nothing for far longer than the test.
    Check().app.window->onlineUpdate->UseSource(Check().Source({60s, 60s, 60s}));
    const std::string partial = (Header(Signed().size()) + Signed()).substr(0, 5000);
    // Stalls the request under test and lets those before it succeed. Beyond the version request
    // the download question comes first and needs its OK.
    if (waitingFor == "version") {
      Check().server.Answer(ScriptedAnswer{{}, AnswerEnd::kStall});
    } else if (waitingFor == "size") {
      Check().server.Answer(Header(3) + "1.3");
      Check().server.Answer(ScriptedAnswer{{}, AnswerEnd::kStall});
      Desktop().AnswerNextMessage(mb::kIdOk);
    } else {
      Check().Offer(ScriptedAnswer{{partial}, AnswerEnd::kStall}, Signed().size());
      Desktop().AnswerNextMessage(mb::kIdOk);
    }

    // While the check waits, and once the progress window shows when it is the download.
    QElapsedTimer since_asked;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* progress = ShownProgressWindow();
      if (since_asked.isValid() || (waitingFor == "download" && !progress)) return;
      since_asked.start();
      if (how == "Cancel") {
        auto* cancel = progress->findChild<QPushButton*>();
        QCOMPARE(cancel->text(), QString("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
      } else if (how == "Esc") {
        // A key press goes to the widget with the focus, as it would from a real keyboard, or to
        // the main window if none has it.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Escape);
      } else {
        // The window refuses to close while the check waits on it, but remembers the wish, which
        // is looked at after the run.
        QVERIFY(!window.close());  // not yet
      }
    });
    // The first tick comes 200 ms after the start, time enough for the local server to answer the
    // earlier requests and for the check to reach its wait.
    user.start(200);
    Check().Run();
    const qint64 answered = since_asked.elapsed();
    user.stop();

    QVERIFY(since_asked.isValid());
    QVERIFY2(answered < 1000, qPrintable(QString::number(answered) + " ms"));
    // Giving up brings no box of its own: neither a failure nor an error may be shown.
    QCOMPARE(Check().Told(), waitingFor == "version" ? QStringList() : QStringList{kAvailable});
    QVERIFY(!ShownProgressWindow());
    QVERIFY(!Check().app.state.RestartPending);
    // Nothing written: before the download question the earlier download stays, after it
    // the download file is gone and nothing took its place.
    QCOMPARE(FilesIn(Check().app.folder.Path()).contains("Vellumkit.new"), waitingFor == "version");
    if (how == "close") {
      QTRY_VERIFY(!window.isVisible());  // carried out once the check is over
    } else {
      // Handles events for a moment, so a close that was wrongly put off would show itself before
      // the window is checked.
      QTest::qWait(50);
      QVERIFY(window.isVisible());
    }
  }

  void aDownloadServerThatIsNotThereGivesOnlyABeep() {
    // Builds an update of its own so that the network can be replaced, and calls it directly
    // instead of through the window.
    OnlineUpdate update(Check().app.state, Check().app.window.get(), Check().Source(),
                        std::make_unique<DownloadServerGone>());
    Check().server.Answer(Header(3) + "1.3");
    Check().server.Answer(Header(5000));
    Desktop().AnswerNextMessage(mb::kIdOk);
    update.CheckForUpdate("1.2");
    // Unlike a refused version request, which brings an error box, a refused download connection
    // is answered with a single beep.
    QCOMPARE(Check().Told(), QStringList{kAvailable});
    QCOMPARE(Desktop().beeps(), 1);
    QVERIFY(!ShownProgressWindow());
    QVERIFY(!std::filesystem::exists(Check().download));
  }

  void aDownloadThatCannotBeWrittenIsReported() {
    std::filesystem::remove(Check().download);
    std::filesystem::create_directory(Check().download);  // neither deleted nor replaced
    const std::string response = Header(Signed().size()) + Signed();
    Check().Offer(AnswerOf({Bytes(response)}), Signed().size());
    // Four boxes are expected: the download question, an error for the deletion, a second error
    // and the notice of failure.
    for (int i = 0; i < 4; ++i) Desktop().AnswerNextMessage(mb::kIdOk);
    Check().Run();
    const auto& asked = Desktop().asked();
    // Comes before the boxes are looked up by number, because QCOMPARE leaves the test when it
    // fails and index 3 would otherwise be out of range.
    QCOMPARE(asked.size(), 4u);
    QCOMPARE(asked[1].caption, QString("Error"));
    QVERIFY2(asked[1].text.contains("Cannot delete"), qPrintable(asked[1].text));
    QCOMPARE(asked[2].caption, QString("Error"));
    QCOMPARE(asked[3].text, QString(kFailed));
    QVERIFY(std::filesystem::is_directory(Check().download));
  }

  void anInstalledCopyLeavesTheUpdateToThePackageManager() {
    UpdateSource source = Check().Source();
    // With this set, a newer version is only announced: one request, one box without a choice, and
    // the earlier download left alone.
    source.installed_copy = true;
    Check().app.window->onlineUpdate->UseSource(source);
    Check().server.Answer(Header(3) + "1.3");
    Desktop().AnswerNextMessage(mb::kIdOk);
    Check().Run();
    QCOMPARE(Check().Told(),
             QStringList{"Update available. Please install it with the system's package manager."});
    QCOMPARE(Desktop().asked().front().style, 0x40u);
    QCOMPARE(Check().server.Requests(1).size(), 1u);
    QCOMPARE(ReadFileBytes(Check().download), std::string("an earlier download"));
  }

  void boxesArePlacedAsA200By200BoxCentredOverTheWindow_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("box");
    // The box's corner is the window's centre less 100: 300 + 255 - 100 = 455 across and 300 + 200
    // - 100 = 400 down.
    QTest::newRow("510 x 400 at (300, 300)") << QRect(300, 300, 510, 400) << QPoint(455, 400);
    // The exact corner would be (455.5, 400.5), and halves go to the even neighbour, hence 456 but
    // 400.
    QTest::newRow("halves to the even number") << QRect(300, 300, 511, 401) << QPoint(456, 400);
    // Here the exact corner is (-49.5, -50.5), and both halves go to -50. The box may start
    // outside the screen and is not moved back.
    QTest::newRow("smaller than the box") << QRect(0, 0, 101, 99) << QPoint(-50, -50);
  }
  void boxesArePlacedAsA200By200BoxCentredOverTheWindow() {
    QFETCH(QRect, window);
    QFETCH(QPoint, box);
    Check().PlaceFrame(window);
    Check().server.Answer(Header(3) + "1.2");
    Desktop().AnswerNextMessage(mb::kIdOk);
    Check().Run();
    QCOMPARE(Desktop().asked().front().top_left, box);
  }

  void theWindowsPaintAndTakeNoInputWhileTheCheckWaits() {
    MainWindow& window = *Check().app.window;
    const std::string response = Header(Signed().size()) + Signed();
    ScriptedAnswer slow{{}, AnswerEnd::kClose, 100ms};
    // Cuts the response into at least eight blocks sent 100 ms apart, so the progress window stays
    // up long enough to be sampled several times.
    for (std::size_t at = 0; at < response.size(); at += 4000) {
      slow.blocks.push_back(response.substr(at, 4000));
    }
    // The empty first block only delays the version by 300 ms, which leaves time to try input
    // during that wait as well.
    Check().server.Answer(ScriptedAnswer{{"", Header(3) + "1.3"}, AnswerEnd::kClose, 300ms});
    Check().server.Answer(Header(Signed().size()));
    Check().server.Answer(slow);
    Desktop().AnswerNextMessage(mb::kIdOk);
    Desktop().AnswerNextMessage(mb::kIdCancel);

    int ticks = 0;
    int main_paints = 0;
    int bar_paints = 0;
    QWidget other_window;  // another window of the program, such as a view window
    other_window.show();
    bool closed = false;
    QList<int> positions;
    struct PaintCounter : QObject {
      std::function<void(QObject*)> seen;
      // Returning false passes the event on, so the widgets still paint while being counted.
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen(watched);
        return false;
      }
    } counter;
    counter.seen = [&](QObject* watched) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget) return;
      if (widget->window() == &window) ++main_paints;
      if (qobject_cast<QProgressBar*>(widget) && widget->window() == ShownProgressWindow()) {
        ++bar_paints;
      }
    };
    // The scripted boxes are not modal as the real ones are: no input is tried while the
    // first one is being answered, nor after the download.
    bool answering = false;
    // Set once and not taken back. From then on the sampler acts only while the progress window is
    // visible, which also keeps it quiet during the restart question.
    Desktop().DoBeforeNextAnswer([&] { answering = true; });
    QTimer sampler;
    QStringList waits;  // what the pointer and the status bar said while the check waited
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      ++ticks;
      // Asks for a repaint at each tick. It becomes a paint event only if the waiting check goes
      // on handling events, which is what the count shows.
      window.update();
      QWidget* progress = ShownProgressWindow();
      if (answering && !progress) return;
      const QCursor* pointer = QApplication::overrideCursor();
      const QString wait = (pointer && pointer->shape() == Qt::BusyCursor ? "busy, " : "idle, ") +
                           (progress ? QString("downloading") : window.StatusText());
      // Repeated states are noted once, so the list holds the changes in order however many ticks
      // there were.
      if (waits.isEmpty() || waits.back() != wait) waits << wait;
      QToolButton* add = window.toolButtons.value(kCmdAddNote);
      QTest::mouseClick(add, Qt::LeftButton);
      QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
      // One successful close() is enough to set the flag for good, so a single slip during the
      // wait fails the test.
      closed = closed || other_window.close();
      if (progress) {
        positions << progress->findChild<QProgressBar*>()->value();
      }
    });
    // Installed on the application, the filter sees the events of all its widgets, the progress
    // window's among them, which does not exist yet.
    qApp->installEventFilter(&counter);
    sampler.start(20);
    Check().Run();
    sampler.stop();
    qApp->removeEventFilter(&counter);

    // More than 20 ticks at 20 ms need over 400 ms, well within the second or so that the scripted
    // pauses last.
    QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QCOMPARE(waits, QStringList({"busy, Checking for an update...", "busy, downloading"}));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(main_paints > 10);
    QVERIFY2(bar_paints > 5, qPrintable(QString::number(bar_paints)));
    QVERIFY(!closed);
    QVERIFY(window.isVisible());
    QVERIFY(other_window.isVisible());
    QTRY_VERIFY(!other_window.isVisible());  // closed once the check is over
    // Neither the click nor Ctrl+N added a note.
    QCOMPARE(Check().app.database().Notes.UpperBound(), 0u);
    QVERIFY2(positions.size() > 5, qPrintable(QString::number(positions.size())));
    // The bar may rest but not go back, and it has to start in its lower half and end in the upper
    // one, so a bar that never moves fails.
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QVERIFY(positions.front() < 50);
    QVERIFY(positions.back() > 50);
    QVERIFY(!ShownProgressWindow());
    QCOMPARE(Check().Told(), (QStringList{kAvailable, kComplete}));
  }
};

}  // namespace vellumkit

// Supplies main() with the application object that widgets need and runs the slots. The moc output
// is included after it because a class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(vellumkit::OnlineUpdateTest)
#include "online_update_test.moc"
