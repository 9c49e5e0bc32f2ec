#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/result.h"
#include "services/update_signature.h"

namespace vellumkit {

// Far above any real program: a download response that grows past it is refused.
inline constexpr std::size_t kUpdateResponseLimit = std::size_t{256} << 20;

enum class DownloadOutcome {
  kInstalled,        // the program checked out and was written as the download file
  kNothingReceived,  // the response is empty
  kTooLarge,         // the response grew past the limit
  kNotAnAnswer,      // the server did not answer with success (a redirection, an error page)
  kNotSigned,        // the body (after the first empty line) is shorter than a signature
  kBadSignature,     // not signed by the publisher, or changed since
  kNoStatement,      // signed without the statement of name and version
  kOtherProgram,     // signed for a program of another name
  kNotNewer,         // signed as a version that is not newer than the running one
  kNoPublisherKey,   // this build names no publisher, so it trusts no download
  kWriteFailed,      // the checked program could not be written
};

// What a download must be to be installed: signed by the publisher, for this program, as a
// version newer than the running one.
struct UpdateTrust {
  std::optional<PublisherKey> publisher;  // nothing: the build trusts no download
  std::string program_name;               // as UpdateProgramName gives it
  std::string running_version;
};

// What the status bar says of a download refused for its signature, beside the message that
// it failed; empty for the other outcomes.
std::string_view SignatureRefusal(DownloadOutcome outcome);

struct DownloadResult {
  DownloadOutcome outcome;
  std::optional<Error> write_error;  // what went wrong, for kWriteFailed
};

// The download of a new version. The application hands it every block it receives, shows
// its progress, and ends it with Finish, which writes the program only once its signature
// checked out: the download file is never left half-written or unchecked.
class UpdateDownload {
 public:
  // `announced_size` is the size request's answer, the 100 % of the progress bar.
  explicit UpdateDownload(std::int64_t announced_size,
                          std::size_t response_limit = kUpdateResponseLimit);

  // Takes the next received block. False once the response has grown past the limit: the
  // download is refused, and receiving more is of no use.
  bool Receive(std::string_view block);

  // The progress bar's position: the whole response so far, header lines included, in
  // percent of the announced size to the nearest whole number (halves to the even one),
  // at most 100.
  int Progress() const;

  // After the last block: takes the body of a successful answer, which follows the first
  // empty line, and when `trust` holds for it writes the program in it as `download_file`,
  // with the right to run. Any other download leaves `download_file` as it was.
  DownloadResult Finish(const std::string& download_file, const UpdateTrust& trust,
                        const FileSystemCalls& calls = SystemFileCalls());

 private:
  std::int64_t m_announced_size;
  std::size_t m_limit;
  std::string m_response;
  std::int64_t m_received = 0;
  bool m_too_large = false;
};

// Deletes the download file that an earlier check left; a missing file is no failure.
Status RemoveEarlierDownload(const std::string& download_file);

}  // namespace vellumkit
