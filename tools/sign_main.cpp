/*
 * Runs vellumkit-sign; its exit status is failure if writing output failed.
 */
#include <iostream>

#include "tools/sign_commands.h"

int main(int argc, char** argv) {
  const int status = vellumkit::RunSign({argv + 1, argv + argc}, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : vellumkit::kSignFailed;
}
