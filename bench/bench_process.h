#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vellumkit {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not end by itself
  std::string output;
};

// Starts `argv` (searched on PATH) with its standard output on a pipe whose reading end is
// put into `output`, or on /dev/null without one; standard error goes to /dev/null when
// `quiet`. Aborts when the program cannot be started: a benchmark cannot go on without it.
pid_t StartProgram(const std::vector<std::string>& argv, int* output = nullptr, bool quiet = false);

// Reads what the program writes until it closes its output, then waits for its end.
ProgramRun FinishProgram(pid_t program, int output);

// Runs `argv` to its end and returns its exit status and what it wrote to its standard
// output; its standard error goes to /dev/null when `quiet`.
ProgramRun RunProgram(const std::vector<std::string>& argv, bool quiet = false);

// Ends a program started in the background and waits for it.
void StopProgram(pid_t program);

// The peak of this process's resident memory so far, and that memory now, in KiB; -1 when the
// system does not say.
long PeakResidentKb();
long ResidentKb();

}  // namespace vellumkit
