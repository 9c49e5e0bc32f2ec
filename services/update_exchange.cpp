#include "services/update_exchange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "services/update_swap.h"

namespace vellumkit {

namespace {

// The answer is read as a text of at most 259 characters, one per byte.
constexpr std::size_t kVersionTextLimit = 259;
constexpr std::string_view kSizeField = "Content-Length:";
// Far above any program; keeps the size an exact whole number that the progress
// arithmetic can multiply without overflow.
constexpr double kLargestSize = 9007199254740992.0;  // 2^53

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The name as one path segment of an address: a character that could end the segment or
// the request line (a space, "/", "?", CR, LF) is written as %XX; ordinary names stay as
// they are.
std::string AddressSegment(std::string_view name) {
  constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@";
  std::string segment;
  for (const char c : name) {
    if (IsLetterOrDigit(c) || kAllowed.find(c) != std::string_view::npos) {
      segment += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      constexpr char kHex[] = "0123456789ABCDEF";
      segment += '%';
      segment += kHex[byte >> 4];
      segment += kHex[byte & 0xF];
    }
  }
  return segment;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Request(std::string_view method, const std::string& address, std::string_view end) {
  return std::string(method) + " " + address + " HTTP/1.0" + std::string(end);
}

}  // namespace

std::string UpdateProgramName(const std::string& program_file) {
  return LowerCase(std::filesystem::path(program_file).stem().string());
}

UpdateNames MakeUpdateNames(const std::string& program_file, const UpdateServer& server) {
  const std::string name = UpdateProgramName(program_file);
  std::string files = "http://" + server.host;
  if (server.port != 80) files.append(1, ':').append(std::to_string(server.port));
  files += "/files/" + AddressSegment(name);
  return {
      .program_name = name,
      .download_file = DownloadedVersionFile(program_file),
      .version_address = files + ".ver",
      .program_address = files + ".new",
  };
}

std::string VersionRequest(const UpdateNames& names) {
  return Request("GET", names.version_address, "\r\n\r\n\r\n");
}

std::string SizeRequest(const UpdateNames& names) {
  return Request("HEAD", names.program_address, "\r\n\r\n\r\n");
}

std::string DownloadRequest(const UpdateNames& names) {
  return Request("GET", names.program_address, "\r\n\r\n");
}

bool IsSuccessfulAnswer(std::string_view response) {
  constexpr std::string_view kVersion = "HTTP/1.";
  constexpr std::string_view kSuccess = " 200";
  if (response.substr(0, kVersion.size()) != kVersion) return false;
  response.remove_prefix(kVersion.size());
  if (response.empty() || !IsDigit(response.front())) return false;
  response.remove_prefix(1);
  if (response.substr(0, kSuccess.size()) != kSuccess) return false;
  response.remove_prefix(kSuccess.size());
  // The code ends at the reason phrase or at the end of the line.
  return response.substr(0, 1) == " " || response.substr(0, 2) == "\r\n";
}

std::string_view ResponseBody(std::string_view response) {
  constexpr std::string_view kEmptyLine = "\r\n\r\n";
  const std::size_t blank = response.find(kEmptyLine);
  return blank == std::string_view::npos ? std::string_view()
                                         : response.substr(blank + kEmptyLine.size());
}

double ReadNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // Only a digit, or a point before one, starts a decimal number: not "inf", "nan" or a second
  // sign.
  const bool starts = !text.empty() &&
                      (IsDigit(text[0]) || (text[0] == '.' && text.size() > 1 && IsDigit(text[1])));
  if (!starts) return 0;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return 0;
  return negative ? -value : value;
}

double ReadServerVersion(std::string_view received) {
  if (!IsSuccessfulAnswer(received)) return 0;
  std::string_view text = received.substr(0, kVersionTextLimit);
  text = text.substr(0, text.find('\0'));
  return ReadNumber(ResponseBody(text));
}

VersionVerdict CompareVersions(std::string_view received, std::string_view running_version) {
  const double server = ReadServerVersion(received);
  if (server == 0) return VersionVerdict::kNotAvailable;
  return server > ReadNumber(running_version) ? VersionVerdict::kNewer : VersionVerdict::kLatest;
}

std::int64_t ReadContentLength(std::string_view received) {
  if (!IsSuccessfulAnswer(received)) return 0;
  const std::size_t field = received.find(kSizeField);
  if (field == std::string_view::npos) return 0;
  std::string_view value = received.substr(field + kSizeField.size());
  value = value.substr(0, value.find("\r\n"));
  const double size = std::nearbyint(ReadNumber(value));  // halves to the even one
  if (!(size > 0)) return 0;
  return static_cast<std::int64_t>(std::min(size, kLargestSize));
}

}  // namespace vellumkit
