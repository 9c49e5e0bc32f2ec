#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "services/update_download.h"
#include "services/update_exchange.h"

namespace vellumkit {

// How long the update check waits for the server at each step, and how large a download
// response may grow. Tests shorten them.
struct UpdateLimits {
  std::chrono::milliseconds connect{kUpdateTimeoutMilliseconds};
  std::chrono::milliseconds send{kUpdateTimeoutMilliseconds};
  std::chrono::milliseconds receive{kUpdateTimeoutMilliseconds};  // each receive
  std::size_t response = kUpdateResponseLimit;
};

// One TCP connection to the update server, for one request; closed when destroyed.
class UpdateConnection {
 public:
  virtual ~UpdateConnection() = default;

  // Sends all of `bytes` within the send limit.
  virtual Status Send(std::string_view bytes) = 0;
  // The next block of at most kUpdateReceiveBlock bytes, as soon as any has arrived; empty
  // once the server has closed the connection. An error when nothing came within the
  // receive limit or the connection failed.
  virtual Result<std::string> Receive() = 0;
};

// The update check's way to the network.
class UpdateNetwork {
 public:
  virtual ~UpdateNetwork() = default;

  // A fresh connection to `server`, made within the connect limit.
  virtual Result<std::unique_ptr<UpdateConnection>> Connect(const UpdateServer& server,
                                                            const UpdateLimits& limits) = 0;
};

}  // namespace vellumkit
