#pragma once

#include "services/update_network.h"

namespace vellumkit {

// The update check's connections over QTcpSocket. Each wait for the server runs an event
// loop, so that every window keeps painting, and holds back the user's input meanwhile, so
// that the program stays as modal as a call that blocks: nothing reaches a window until
// the wait is over, and no window closes.
class QtUpdateNetwork final : public UpdateNetwork {
 public:
  Result<std::unique_ptr<UpdateConnection>> Connect(const UpdateServer& server,
                                                    const UpdateLimits& limits) override;
};

}  // namespace vellumkit
