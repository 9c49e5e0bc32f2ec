/*
 * Gets a password from the terminal, a file or a stream. The prompt reads a whole line with echo
 * off; the other two collect a bounded number of bytes and leave it to FirstLine to cut them at
 * the first line end and refuse what is too long.
 */
#include "cli/password_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/regular_file.h"

namespace vellumkit {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The password in `bytes`, the start of a file or of a line.
Result<std::string> FirstLine(std::string bytes, const std::string& name) {
  std::size_t end = 0;
  while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
  // 4096 bytes and a line end pass; 4097 bytes without one do not.
  if (end > kMaxPasswordBytes) {
    return Error{ErrorKind::TooLarge, "the first line of " + name + " is longer than " +
                                          std::to_string(kMaxPasswordBytes) +
                                          " bytes: it is no password file"};
  }
  bytes.resize(end);
  return bytes;
}

}  // namespace

std::optional<std::string> PromptWithoutEcho(const std::string& prompt) {
  if (!::isatty(STDIN_FILENO)) return std::nullopt;
  std::cerr << prompt << std::flush;
  termios saved{};
  const bool can_hide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (can_hide) {
    termios quiet = saved;
    // Only the echo goes: line editing such as backspace still works.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  // Put back before the result is looked at, so that an ended input does not leave the terminal
  // silent.
  if (can_hide) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The Enter that ended the line was not echoed.
  std::cerr << '\n';
  if (!got) return std::nullopt;
  return line;
}

Result<std::string> ReadPasswordFile(const std::string& path) {
  // A FIFO or a pipe may hand over a password (a shell's <(...) is one), so any readable
  // file serves; only the amount read is bounded.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ReadError(path, errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return NotRegularFileError(path, info.st_mode);
  }
  std::string bytes;
  char piece[kMaxPasswordBytes + 1];
  while (bytes.size() <= kMaxPasswordBytes) {
    // A pipe may deliver the line in parts, so each read asks for what is left of 4097 bytes, one
    // more than allowed, which is enough for FirstLine to see that the line is too long.
    const ssize_t n = ::read(fd, piece, kMaxPasswordBytes + 1 - bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept because close() may change errno.
      const int error = errno;
      ::close(fd);
      std::memset(piece, 0, sizeof piece);
      return ReadError(path, error);
    }
    if (n == 0) break;
    bytes.append(piece, static_cast<std::size_t>(n));
    // Stopping here avoids waiting on a pipe whose writer stays open after the line.
    if (bytes.find_first_of("\r\n") != std::string::npos) break;
  }
  ::close(fd);
  std::memset(piece, 0, sizeof piece);
  return FirstLine(std::move(bytes), path);
}

Result<std::string> ReadPasswordLine(std::istream& in, const std::string& name) {
  std::string bytes;
  for (int c; bytes.size() <= kMaxPasswordBytes && (c = in.get()) != EOF && c != '\n';) {
    bytes += static_cast<char>(c);
  }
  // An empty line is an empty password, as its LF was read without meeting the end; only input
  // with nothing left is an error.
  if (bytes.empty() && in.eof()) {
    return Error{ErrorKind::ReadFailed, name + " ended before a password"};
  }
  return FirstLine(std::move(bytes), name);
}

}  // namespace vellumkit
