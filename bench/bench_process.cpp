/*
 * Starts other programs for the benchmarks, collects their output and exit status, and reads this
 * process's own memory use. StartProgram hands the caller a process and perhaps the reading end of
 * a pipe; FinishProgram takes both back, closes the pipe and reaps the process. RunProgram joins
 * the two.
 */
#include "bench/bench_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace vellumkit {

pid_t StartProgram(const std::vector<std::string>& argv, int* output, bool quiet) {
  std::vector<char*> args;
  // The pointers lead into `argv`, which must hold at least the program's name.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_ends[2] = {-1, -1};
  if (output) {
    // Close-on-exec keeps the pipe's own descriptors out of started programs; the copy made as
    // descriptor 1 stays open. The parent closes its writing end below, or the reader would never
    // see the end of the output.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::abort();
  }
  if (output) {
    ::close(pipe_ends[1]);
    *output = pipe_ends[0];
  }
  return child;
}

ProgramRun FinishProgram(pid_t program, int output) {
  ProgramRun run;
  char buffer[4096];
  // Reading comes before waiting: a program that fills the pipe would block and never end.
  for (ssize_t n; output >= 0 && (n = ::read(output, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  if (output >= 0) ::close(output);
  int status = 0;
  while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ProgramRun RunProgram(const std::vector<std::string>& argv, bool quiet) {
  int output = -1;
  const pid_t program = StartProgram(argv, &output, quiet);
  return FinishProgram(program, output);
}

// The wait has no time limit, so it lasts until the program acts on SIGTERM.
void StopProgram(pid_t program) {
  ::kill(program, SIGTERM);
  FinishProgram(program, -1);
}

namespace {

long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // stol skips the blanks before the number and stops at the unit, so "VmRSS:   5120 kB" gives
    // 5120.
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

}  // namespace

// The peak never falls between stages, so an earlier, larger stage hides a later, smaller one.
long PeakResidentKb() { return StatusKb("VmHWM:"); }
long ResidentKb() { return StatusKb("VmRSS:"); }

}  // namespace vellumkit
