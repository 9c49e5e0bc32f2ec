/*
 * Hands the standard streams, the password prompt and whether output is a terminal to RunCli,
 * whose result is the exit status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/cli_commands.h"
#include "cli/password_input.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  vellumkit::CliIo io{std::cin, std::cout, std::cerr, vellumkit::PromptWithoutEcho,
                      ::isatty(STDOUT_FILENO) == 1};
  return vellumkit::RunCli({argv + 1, argv + argc}, io);
}
