#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumkit {

// Limits of every request: connecting, sending and each receive; the size of one receive.
inline constexpr int kUpdateTimeoutMilliseconds = 60000;
inline constexpr std::size_t kUpdateReceiveBlock = 4096;

// Where the update check asks; the built-in one is in services/update_config.h.
struct UpdateServer {
  std::string host;
  int port = 80;
};

// The name of the program in `program_file` as the update knows it: the file's name without
// folder and extension, in lower case. The server's files are named after it, and the
// publisher signs each new version for it.
std::string UpdateProgramName(const std::string& program_file);

// The check's three names, made from the program file's name N: the download is written
// beside the program as N + ".new" (N keeps its case); the addresses use N in lower case.
struct UpdateNames {
  std::string program_name;  // UpdateProgramName
  std::string download_file;
  std::string version_address;
  std::string program_address;
};
UpdateNames MakeUpdateNames(const std::string& program_file, const UpdateServer& server);

// The exact bytes of the three requests, each sent on a connection of its own.
std::string VersionRequest(const UpdateNames& names);
std::string SizeRequest(const UpdateNames& names);
std::string DownloadRequest(const UpdateNames& names);

// Whether `response` begins with the status line of a successful answer ("HTTP/1.0 200 OK",
// any HTTP/1.x): only such a response answers a request. A redirection, an error page or a
// response without a status line is no answer, whatever its body holds.
bool IsSuccessfulAnswer(std::string_view response);

// What follows the first empty line (CR LF CR LF) of an answer: its body, after the header
// lines; empty when there is no empty line.
std::string_view ResponseBody(std::string_view response);

// A decimal number at the start of `text`, as a general string-to-number conversion reads
// it: blanks skipped, an optional sign, digits with an optional point and exponent, up to
// the first character that cannot continue it. No number, or one out of range, reads as 0.
double ReadNumber(std::string_view text);

// The server's version in the answer to the version request (its single receive): the
// number after the first empty line within the first 259 characters, ending at a NUL; 0
// when there is none or the server did not answer with success.
double ReadServerVersion(std::string_view received);

enum class VersionVerdict {
  kNotAvailable,  // the server named no version (or 0)
  kLatest,        // the server's version is not greater than the running one
  kNewer,
};
// Compares the server's version with the running one, both read with ReadNumber.
VersionVerdict CompareVersions(std::string_view received, std::string_view running_version);

// The size from the answer to the size request: the number after the first
// "Content-Length:" (in exactly that case) up to the next CR LF, to the nearest whole
// number (halves to the even one). 0 when the field is missing or holds no positive size, or
// the server did not answer with success.
std::int64_t ReadContentLength(std::string_view received);

}  // namespace vellumkit
