/*
 * Swaps a new program file in by renaming within one folder, so that no contents are copied. The
 * old file moves aside before the download takes its name, and the permissions come last because
 * they are read from the moved file. Failures go to the callback; only a failed rename of the
 * download ends the sequence early.
 */
#include "services/update_swap.h"

#include <sys/stat.h>

#include <filesystem>

namespace vellumkit {

namespace fs = std::filesystem;

namespace {

Error StepError(const std::string& what, const std::error_code& error) {
  return Error{ErrorKind::WriteFailed, what + ": " + error.message(), error.value()};
}

}  // namespace

// "/opt/app.bin" gives "/opt/app.new"; a name without an extension just gains ".new".
std::string DownloadedVersionFile(const std::string& program_file) {
  return fs::path(program_file).replace_extension().string() + ".new";
}

void SwapInUpdate(const std::string& program_file,
                  const std::function<void(const Error&)>& on_failure) {
  const fs::path program(program_file);
  const fs::path old_version = program_file + ".old";
  const fs::path download = DownloadedVersionFile(program_file);
  std::error_code error;
  if (fs::exists(old_version, error) && !fs::remove(old_version, error)) {
    on_failure(StepError("Cannot delete " + old_version.string(), error));
  }
  fs::rename(program, old_version, error);
  if (error) on_failure(StepError("Cannot rename " + program.string(), error));
  fs::rename(download, program, error);
  if (error) {
    on_failure(StepError("Cannot rename " + download.string(), error));
    return;
  }
  // A downloaded file arrives without the right to run; give it the old program's.
  struct stat old_mode {};
  // The mask drops the file type, so 0100755 becomes 0755; 0755 also stands in when the old file's
  // mode cannot be read.
  const mode_t mode = ::stat(old_version.c_str(), &old_mode) == 0 ? old_mode.st_mode & 07777 : 0755;
  fs::permissions(program, static_cast<fs::perms>(mode), error);
  if (error) on_failure(StepError("Cannot make " + program.string() + " runnable", error));
}

}  // namespace vellumkit
