#pragma once

#include <array>
#include <ctime>
#include <string>

namespace vellumkit {

using FileHistory = std::array<std::string, 5>;

// Puts `path` first, without duplicates (whole paths compared exactly): the entries before
// it move down one place; a path not in the history pushes the fifth entry out.
void MoveToFront(FileHistory& history, const std::string& path);

// The backup's file name for `path` saved at `when`: the date stamp, a blank and the file's
// name, with every ":", " " and "-" made "_" ("2013_02_03_09_05_07_my_notes.txt").
std::string BackupFileName(const std::tm& when, const std::string& path);

}  // namespace vellumkit
