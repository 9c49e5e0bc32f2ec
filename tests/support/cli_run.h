#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace vellumkit::testing {

// What one run of vellumkit-cli gave: its exit status and what it wrote.
struct CliRun {
  int status;
  std::string out, err;
};

// Runs the tool's commands as the program's main does, with `input` as standard input.
// `ask_password`, when given, answers the terminal's password prompts; `fits_in_memory` is
// the check of free memory that the tool's loads make.
inline CliRun RunCliWith(
    const std::vector<std::string>& args, const std::string& input = "",
    bool out_is_terminal = false,
    std::function<std::optional<std::string>(const std::string&)> ask_password = nullptr,
    MemoryCheck fits_in_memory = FitsIntoAvailableMemory) {
  std::istringstream in(input);
  std::ostringstream out, err;
  CliIo io{in, out, err, std::move(ask_password), out_is_terminal};
  io.fits_in_memory = fits_in_memory;
  const int status = RunCli(args, io);
  return {status, out.str(), err.str()};
}

}  // namespace vellumkit::testing
