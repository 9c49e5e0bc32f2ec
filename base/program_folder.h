#pragma once

#include <string>

namespace vellumkit {

// The running program file, as the system knows it.
std::string ProgramFilePath();

// Whether the program file belongs to an installed copy: its desktop entry stands in
// ../share/applications beside it, as the install and the package put it.
bool IsInstalledCopy(const std::string& program_file);

// The program's folder, with its trailing "/": the folder of the program file when it can
// be written to (a build tree, an unpacked copy), else the per-user data folder
// ($XDG_DATA_HOME/vellumkit, by default ~/.local/share/vellumkit), created when missing. An
// installed copy (its desktop entry in ../share/applications beside the program file) always
// takes the data folder: its bin/ is no place for a user's files, even where it is writable.
// `xdg_data_home` and `home` are the environment's values, or null when unset.
std::string ResolveProgramFolder(const std::string& program_file, const char* xdg_data_home,
                                 const char* home);

}  // namespace vellumkit
