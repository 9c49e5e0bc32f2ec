#include "services/opener_rule.h"

#include <filesystem>
#include <system_error>

namespace vellumkit {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsWebAddress(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(text, scheme) && text.size() > scheme.size()) return true;
  }
  return false;
}

bool IsExistingFile(std::string_view text) {
  // A NUL would end the path early for the system but not for the opener.
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string_view::npos) {
    return false;
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(text, error);
  return !error &&
         (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status));
}

}  // namespace

OpenAs WhatToOpen(std::string_view text) {
  if (IsWebAddress(text) || StartsWithNoCase(text, "mailto:")) return OpenAs::kAddress;
  if (IsExistingFile(text)) return OpenAs::kFile;
  return OpenAs::kNothing;
}

}  // namespace vellumkit
