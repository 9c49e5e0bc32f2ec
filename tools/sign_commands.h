#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vellumkit {

// Exit statuses of vellumkit-sign.
enum SignStatus : int { kSignOk = 0, kSignFailed = 1, kSignBadArguments = 2 };

// Runs one command line of vellumkit-sign (without the program name) and returns its exit
// status; a test gives it string streams.
int RunSign(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellumkit
