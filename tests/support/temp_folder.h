#pragma once

#include <string>
#include <string_view>

namespace vellumkit::testing {

// A fresh folder that is removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // The folder with a trailing "/".
  const std::string& Path() const { return m_path; }
  std::string File(std::string_view name) const { return m_path + std::string(name); }

 private:
  std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace vellumkit::testing
