#pragma once

#include <QKeySequence>

#include "base/command_sink.h"

class QWidget;

namespace vellumkit {

struct AppState;

// The keys that send commands to `send` from any window of the program: the fourteen of the
// classic table, and F5 for Reload.
void BuildAccelerators(AppState& app, QWidget* window, const CommandSink& send);

// The key that sends `command`, or none: what a menu shows beside the item.
QKeySequence AcceleratorOf(int command);

}  // namespace vellumkit
