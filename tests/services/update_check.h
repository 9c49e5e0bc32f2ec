#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QStringList>
#include <memory>
#include <string>

#include "base/commands.h"
#include "services/online_update.h"
#include "services/test_publisher.h"
#include "support/app_fixture.h"
#include "support/http_test_server.h"

namespace vellumkit::testing {

// An answer's header lines and empty line, announcing `length` bytes.
inline std::string Header(std::size_t length) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// A fresh program whose "Online Update" asks a test server on 127.0.0.1 and trusts a
// publisher made for the test. Its program file is `program`, in the test's folder.
struct UpdateCheck {
  explicit UpdateCheck(const std::string& program_name = "Vellumkit")
      : program(app.folder.File(program_name)), download(app.folder.File(program_name + ".new")) {
    PlaceFrame({300, 300, 510, 400});
    app.window->onlineUpdate->UseSource(Source());
  }

  // The test server and publisher, with limits short enough for a test to wait them out.
  UpdateSource Source(UpdateLimits limits = {std::chrono::seconds(5), std::chrono::seconds(5),
                                             std::chrono::seconds(5)}) const {
    return {{"127.0.0.1", server.Port()}, publisher.Key(), program, false, limits};
  }

  // Runs the check as the menu item does; the milliseconds it took.
  qint64 Run() {
    QElapsedTimer clock;
    clock.start();
    app.Command(kCmdOnlineUpdate);
    return clock.elapsed();
  }

  // Puts the main window's outer frame at `frame`.
  void PlaceFrame(const QRect& frame) {
    MainWindow& window = *app.window;
    const QSize border = window.frameGeometry().size() - window.size();
    window.move(frame.topLeft());
    window.resize(frame.size() - border);
  }

  // The texts of the boxes shown, in order.
  QStringList Told() const {
    QStringList texts;
    for (const auto& asked : app.desktop.asked()) texts << asked.text;
    return texts;
  }

  // The version 1.3 on offer, its size and `response` for the download.
  void Offer(const ScriptedAnswer& response, std::size_t size) {
    server.Answer(Header(3) + "1.3");
    server.Answer(Header(size));
    server.Answer(response);
  }

  AppFixture app;
  HttpTestServer server;
  TestPublisher publisher;
  const std::string program;
  const std::string download;
};

}  // namespace vellumkit::testing
