#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumkit {

// A settings file of the profile ("INI") kind: "[Section]" header lines and "Key=Value"
// lines. Sections and keys are matched without regard to case; every line that is not
// written through Set stays as it was, comments and unknown keys included.
class ProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(std::string_view content);

  // The value with surrounding blanks (and one pair of surrounding quotes) removed;
  // nothing when the section or key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the key's value, or adds the key at the end of its section, or adds the
  // section at the end of the file.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Content() const;

 private:
  // The range of lines [header + 1, end) of the first section of that name.
  struct SectionLines {
    std::size_t header;
    std::size_t end;
  };
  std::optional<SectionLines> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const SectionLines& lines, std::string_view key) const;

  std::vector<std::string> m_lines;
};

}  // namespace vellumkit
