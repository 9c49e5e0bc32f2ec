/*
 * Sorts a selected text into something the desktop may open or a reason for refusing it. Web and
 * mail forms are tried first and judged by their text alone; whatever is left must be an absolute
 * path and is judged on the file system. There links are resolved before anything else is asked,
 * so that the checks and the returned target concern the same path. The status bar wording for a
 * reason is looked up separately.
 */
#include "services/opener_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "services/mail_address.h"

namespace vellumkit {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Starts with `prefix` and goes on after it.
bool OpensWith(std::string_view text, std::string_view prefix) {
  return text.size() > prefix.size() && StartsWithNoCase(text, prefix);
}

bool IsWebAddress(std::string_view text) {
  return OpensWith(text, "http://") || OpensWith(text, "https://");
}

// A desktop launcher as the desktop's file types know one (shared-mime-info's
// application/x-desktop): by its name, or by how it begins when the name says nothing.
bool IsLauncher(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (EndsWithNoCase(name, ".desktop") || EndsWithNoCase(name, ".kdelnk")) return true;
  // Non-blocking, so that a pipe put at the path since the file type was checked cannot hold up
  // the program; O_NOFOLLOW refuses a link there, as the path is already resolved.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // what nobody can read, no desktop runs either
  std::array<char, 64> start{};
  const ssize_t read = ::read(fd, start.data(), start.size());
  ::close(fd);
  const std::string_view head(start.data(), read > 0 ? static_cast<std::size_t>(read) : 0);
  const std::size_t entry = head.find("[Desktop Entry]");
  // An entry header at offset 32 ends after 47 bytes, inside the 64 that are read. A failed read
  // leaves `head` empty, so nothing matches.
  if (entry != std::string_view::npos && entry <= 32) return true;
  for (const std::string_view opening :
       {"[Desktop Action", "[KDE Desktop Entry]", "# Config File", "# KDE Config File"}) {
    if (head.substr(0, opening.size()) == opening) return true;
  }
  return false;
}

ToOpen Refused(Refusal refusal) { return {OpenAs::kNothing, {}, refusal}; }

ToOpen LocalPath(std::string_view text) {
  // A NUL would end the path early for the system but not for the opener.
  if (text.front() != '/' || text.find('\0') != std::string_view::npos) {
    return Refused(Refusal::kNotAnAddress);
  }
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(text, error);
  struct stat info {};
  if (error || ::stat(resolved.c_str(), &info) != 0) return Refused(Refusal::kNothingThere);
  // Folders are answered before the execute bits are looked at, since on a folder those bits mean
  // permission to enter it.
  if (S_ISDIR(info.st_mode)) return {OpenAs::kFile, resolved.string()};
  if (!S_ISREG(info.st_mode)) return Refused(Refusal::kNotAFile);
  // One bit for anyone is enough: mode 0644 passes, 0744 and 0645 are refused.
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return Refused(Refusal::kProgram);
  if (IsLauncher(resolved)) return Refused(Refusal::kLauncher);
  return {OpenAs::kFile, resolved.string()};
}

}  // namespace

ToOpen WhatToOpen(std::string_view text) {
  if (text.empty()) return Refused(Refusal::kEmpty);
  if (IsWebAddress(text)) return {OpenAs::kAddress, std::string(text)};
  // The system takes a name that begins so for a web address of its own.
  if (OpensWith(text, "www.")) return {OpenAs::kAddress, "http://" + std::string(text)};
  if (StartsWithNoCase(text, "mailto:")) {
    ToOpen mail{OpenAs::kAddress, WithoutFileFields(text)};
    // Fields are only ever removed, so a shorter target shows that some were.
    mail.fields_left_out = mail.target.size() != text.size();
    return mail;
  }
  return LocalPath(text);
}

std::string_view RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone:
    case Refusal::kEmpty:
      return {};
    case Refusal::kNotAnAddress:
      return "Not opened: the selection is no web or mail address and no full path";
    case Refusal::kNothingThere:
      return "Not opened: there is no file or folder at that path";
    case Refusal::kNotAFile:
      return "Not opened: that path leads to neither a file nor a folder";
    case Refusal::kProgram:
      return "Not opened: that file is a program";
    case Refusal::kLauncher:
      return "Not opened: that file is a desktop launcher";
    case Refusal::kInvalidAddress:
      return "Not opened: the address is not valid";
  }
  return {};
}

}  // namespace vellumkit
