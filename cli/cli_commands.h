#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/memory_check.h"

namespace vellumkit {

// Where the tool reads and writes; a test gives it string streams.
struct CliIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Asks for a password without echo; null (or nothing returned) when there is no terminal.
  std::function<std::optional<std::string>(const std::string& prompt)> ask_password;
  // Standard output is a terminal: note text is then shown with its control characters
  // escaped, and no database is written there.
  bool out_is_terminal = false;
  // The system calls that the tool's saves make and the check of free memory that its loads
  // make: the system's own, or a test's that makes one of them fail.
  FileSystemCalls file_calls = SystemFileCalls();
  MemoryCheck fits_in_memory = FitsIntoAvailableMemory;
};

// Exit statuses of vellumkit-cli.
enum CliStatus : int { kCliOk = 0, kCliFailed = 1, kCliBadArguments = 2, kCliWrongPassword = 3 };

// Runs one command line (without the program name) and returns the exit status.
int RunCli(const std::vector<std::string>& args, CliIo& io);

}  // namespace vellumkit
