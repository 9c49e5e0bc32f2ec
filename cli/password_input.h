#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "base/result.h"

namespace vellumkit {

// Asks on the terminal of standard input, without echo; nothing when there is no terminal
// or the input ends.
std::optional<std::string> PromptWithoutEcho(const std::string& prompt);

// Far more than anyone types: a longer first line is no password file.
inline constexpr std::size_t kMaxPasswordBytes = 4096;

// The password in the first line of the file at `path`: every byte before the first CR or
// LF, so that whatever line end follows it (LF, CR LF, CR CR LF, ...) is dropped and nothing
// else. No more than kMaxPasswordBytes + 1 bytes are read: a longer line is an error.
Result<std::string> ReadPasswordFile(const std::string& path);

// The same for the next line of `in`, which is read up to and with its LF.
Result<std::string> ReadPasswordLine(std::istream& in, const std::string& name);

}  // namespace vellumkit
