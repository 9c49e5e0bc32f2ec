#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "services/update_deadline.h"
#include "services/update_exchange.h"

namespace vellumkit {

// One TCP connection to the update server, for one request; closed when destroyed. Every
// wait ends at the step's own limit or at the exchange's deadline, whichever comes first,
// and at once when the user gives up.
class UpdateConnection {
 public:
  virtual ~UpdateConnection() = default;

  // Sends all of `bytes`.
  virtual Status Send(std::string_view bytes, const UpdateDeadline& deadline) = 0;
  // The next block of at most kUpdateReceiveBlock bytes, as soon as any has arrived; empty
  // once the server has closed the connection. An error when nothing came in time or the
  // connection failed.
  virtual Result<std::string> Receive(const UpdateDeadline& deadline) = 0;
};

// The update check's way to the network.
class UpdateNetwork {
 public:
  virtual ~UpdateNetwork() = default;

  // A fresh connection to `server`, whose steps wait no longer than `limits` say.
  virtual Result<std::unique_ptr<UpdateConnection>> Connect(const UpdateServer& server,
                                                            const UpdateLimits& limits,
                                                            const UpdateDeadline& deadline) = 0;
};

}  // namespace vellumkit
