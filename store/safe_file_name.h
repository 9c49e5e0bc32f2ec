#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace vellumkit {

// The longest name made, in bytes, its extension and any " (2)" included.
inline constexpr std::size_t kMaxFileNameBytes = 200;

// Names for the entries of one new folder, made from notes' names and categories (UTF-8)
// so that every common file system (of Linux, Windows and macOS, and the FAT of memory cards)
// takes them as they are and none can reach outside the folder:
// - "/", "\", the characters Windows forbids (: * ? " < > |) and every control character
//   become "_";
// - blanks at either end go, and so do dots at the end; a dot at the start becomes "_",
//   so that no name is hidden, "." or "..";
// - a name Windows keeps for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with any
//   extension) gets "_" after it; an empty name becomes "Untitled";
// - the name is cut between two characters to fit kMaxFileNameBytes;
// - a name already given in the folder, in capitals or small letters, gets " (2)", " (3)",
//   ... before its extension.
class FolderNames {
 public:
  // A name for an entry made from `name`, with `extension` (".md", or empty for a folder).
  std::string Take(std::string_view name, std::string_view extension);

 private:
  std::set<std::string> m_taken;  // as compared where case does not count
};

}  // namespace vellumkit
