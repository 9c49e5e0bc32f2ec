#pragma once

#include "services/update_network.h"

namespace vellumkit {

// The update check's connections over QTcpSocket. Each wait for the server runs an event
// loop, so that every window keeps painting; what the user's input may do meanwhile is the
// online update's business.
class QtUpdateNetwork final : public UpdateNetwork {
 public:
  Result<std::unique_ptr<UpdateConnection>> Connect(const UpdateServer& server,
                                                    const UpdateLimits& limits,
                                                    const UpdateDeadline& deadline) override;
};

}  // namespace vellumkit
