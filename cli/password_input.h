#pragma once

#include <optional>
#include <string>

namespace vellumkit {

// Asks on the terminal of standard input, without echo; nothing when there is no terminal
// or the input ends.
std::optional<std::string> PromptWithoutEcho(const std::string& prompt);

}  // namespace vellumkit
