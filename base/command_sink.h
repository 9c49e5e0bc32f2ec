#pragma once

#include <functional>

namespace vellumkit {

// Where a button, a menu item or a key sends its command identifier: the main window's
// dispatch.
using CommandSink = std::function<void(int command)>;

}  // namespace vellumkit
