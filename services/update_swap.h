#pragma once

#include <functional>
#include <string>

#include "base/result.h"

namespace vellumkit {

// Where the update's download of a new version goes, and where the swap takes it from: the
// program file's path without its extension, + ".new".
std::string DownloadedVersionFile(const std::string& program_file);

// Puts a downloaded version in place of the program file: the program file becomes
// `program_file` + ".old" (an older one is deleted first), and the download
// (DownloadedVersionFile) becomes the program file. Every step is tried; each one that
// fails is handed to `on_failure`.
void SwapInUpdate(const std::string& program_file,
                  const std::function<void(const Error&)>& on_failure);

}  // namespace vellumkit
