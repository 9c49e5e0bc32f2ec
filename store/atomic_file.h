#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "store/result.h"

namespace vellumkit {

// Writes a file so that it is never seen half-written: the content goes to a temporary
// file beside the target, is flushed to disk and then renamed over the target. On any
// failure the old file stays exactly as it was. `fill` hands the content to `write`.
Status WriteFileAtomically(const std::string& path,
                           const std::function<void(const std::function<void(std::string_view)>&
                                                        write)>& fill);
Status WriteFileAtomically(const std::string& path, std::string_view content);

// The system calls that a save makes, so that a test can make one of them fail.
struct FileSystemCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
FileSystemCalls& SystemCalls();

}  // namespace vellumkit
