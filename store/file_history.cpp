/*
 * Reorders five recent paths and derives a backup's file name, in memory only.
 */
#include "store/file_history.h"

#include <algorithm>

#include "store/notes_table.h"

namespace vellumkit {

void MoveToFront(FileHistory& history, const std::string& path) {
  auto found = std::find(history.begin(), history.end() - 1, path);  // the fifth is dropped
  // C in A B C D E gives C A B D E; a miss brings E forward to be overwritten.
  std::rotate(history.begin(), found, found + 1);
  history[0] = path;
}

std::string BackupFileName(const std::tm& when, const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name =
      CDate(when) + " " + (slash == std::string::npos ? path : path.substr(slash + 1));
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == ':' || c == ' ' || c == '-'; }, '_');
  return name;
}

}  // namespace vellumkit
