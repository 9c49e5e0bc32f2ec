#pragma once

#include "shell/command_sink.h"

class QWidget;

namespace vellumkit {

// The fourteen keys that send commands to `send` from any window of the program.
void BuildAccelerators(QWidget* window, const CommandSink& send);

}  // namespace vellumkit
