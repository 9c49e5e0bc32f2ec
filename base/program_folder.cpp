/*
 * Finds the program's own file and derives from it the folder for the user's files: beside the
 * program, or under the data home.
 */
#include "base/program_folder.h"

#include <unistd.h>

#include <filesystem>

namespace vellumkit {

namespace fs = std::filesystem;

std::string ProgramFilePath() {
  std::error_code error;
  const fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

bool IsInstalledCopy(const std::string& program_file) {
  std::error_code missing;
  return fs::exists(fs::path(program_file).parent_path() / ".." / "share" / "applications" /
                        (std::string(VELLUMKIT_APP_ID) + ".desktop"),
                    missing);
}

std::string ResolveProgramFolder(const std::string& program_file, const char* xdg_data_home,
                                 const char* home) {
  const fs::path own = fs::path(program_file).parent_path();
  std::error_code missing;
  const bool installed = fs::exists(
      own / ".." / "share" / "applications" / (std::string(VELLUMKIT_APP_ID) + ".desktop"),
      missing);
  // A program_file without a folder part, such as the empty string ProgramFilePath gives on
  // failure, has an empty parent and goes on to the data folder.
  if (!own.empty() && !installed && ::access(own.c_str(), W_OK) == 0) return own.string() + "/";

  fs::path data_home;
  // A relative value is passed over, as the XDG rules ask. With it unset and home "/home/u", the
  // result is "/home/u/.local/share/vellumkit/".
  if (xdg_data_home && *xdg_data_home == '/') {
    data_home = xdg_data_home;
  } else {
    data_home = fs::path(home && *home ? home : "/tmp") / ".local/share";
  }
  const fs::path folder = data_home / "vellumkit";
  std::error_code error;
  // The error_code form keeps a failure from throwing; the path is returned either way.
  fs::create_directories(folder, error);
  return folder.string() + "/";
}

}  // namespace vellumkit
