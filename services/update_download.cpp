/*
 * Collects a download's response in memory and turns it into a runnable program file only after
 * its checks have passed. Receive fills one bounded buffer, Progress works from a separate byte
 * count, and Finish goes through the buffer in a fixed order: size, HTTP status, signature,
 * program name, version, then the write. The first step that fails decides the outcome.
 */
#include "services/update_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/atomic_file.h"
#include "services/update_exchange.h"

namespace vellumkit {

namespace {

// Room for the header lines in front of the announced body.
constexpr std::int64_t kHeaderRoom = 64 * 1024;

Error FileError(ErrorKind kind, const std::string& what, int error_number) {
  return Error{kind, what + ": " + std::strerror(error_number), error_number};
}

// Whoever may read the program may also run it.
Status MakeRunnable(const std::string& path) {
  // Shifting the read bits right by two puts them on the run bits: mode 0640 gains 0110 and
  // becomes 0750.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 ||
      ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0) {
    return FileError(ErrorKind::WriteFailed, "Cannot make \"" + path + "\" runnable", errno);
  }
  return Success();
}

}  // namespace

UpdateDownload::UpdateDownload(std::int64_t announced_size, std::size_t response_limit)
    : m_announced_size(announced_size), m_limit(response_limit) {
  // One allocation for an honest server; a lying one gets no more than the limit.
  const std::int64_t expected = std::max<std::int64_t>(announced_size, 0) + kHeaderRoom;
  // For 1 MiB announced this reserves 1 MiB and 64 KiB; a longer response still grows the buffer,
  // up to the limit.
  m_response.reserve(
      static_cast<std::size_t>(std::min(expected, static_cast<std::int64_t>(response_limit))));
}

bool UpdateDownload::Receive(std::string_view block) {
  if (m_too_large) return false;
  m_received += static_cast<std::int64_t>(block.size());
  // The buffer never exceeds m_limit, so the subtraction cannot wrap, as adding the block's size
  // to the buffer's might. With a limit of 100 and 90 bytes held, a block of 10 fits and one of 11
  // is refused.
  if (block.size() > m_limit - m_response.size()) {
    m_too_large = true;
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(m_response);
    return false;
  }
  m_response.append(block);
  return true;
}

int UpdateDownload::Progress() const {
  if (m_announced_size <= 0) return 0;
  const std::int64_t scaled = m_received * 100;
  std::int64_t percent = scaled / m_announced_size;
  // Comparing twice the remainder with the divisor finds the half without fractions. Of 200 bytes
  // announced, 5 received are 2.5 % and show as 2, while 15 are 7.5 % and show as 8.
  const std::int64_t twice_rest = 2 * (scaled % m_announced_size);
  if (twice_rest > m_announced_size || (twice_rest == m_announced_size && percent % 2 != 0)) {
    ++percent;
  }
  // Header lines count as received but not as announced, so the quotient can pass 100.
  return static_cast<int>(std::min<std::int64_t>(percent, 100));
}

DownloadResult UpdateDownload::Finish(const std::string& download_file, const UpdateTrust& trust,
                                      const FileSystemCalls& calls) {
  // This test comes first because Receive empties the buffer of a response that is too large,
  // which would otherwise be reported as nothing received.
  if (m_too_large) return {DownloadOutcome::kTooLarge, std::nullopt};
  if (m_response.empty()) return {DownloadOutcome::kNothingReceived, std::nullopt};
  if (!IsSuccessfulAnswer(m_response)) return {DownloadOutcome::kNotAnAnswer, std::nullopt};
  if (!trust.publisher) return {DownloadOutcome::kNoPublisherKey, std::nullopt};

  const CheckedUpdate checked = CheckSignature(ResponseBody(m_response), *trust.publisher);
  switch (checked.check) {
    case SignatureCheck::kTooShort:
      return {DownloadOutcome::kNotSigned, std::nullopt};
    case SignatureCheck::kWrong:
      return {DownloadOutcome::kBadSignature, std::nullopt};
    case SignatureCheck::kNoStatement:
      return {DownloadOutcome::kNoStatement, std::nullopt};
    case SignatureCheck::kValid:
      break;
  }
  if (checked.update.name != trust.program_name) {
    return {DownloadOutcome::kOtherProgram, std::nullopt};
  }
  // An older build keeps its signature: served as the new version, it is refused here.
  if (!(ReadNumber(checked.update.version) > ReadNumber(trust.running_version))) {
    // Versions compare as decimal numbers, and equal ones are refused too: 1.50 is not newer than
    // 1.5, and 1.10 reads as 1.1, below 1.9.
    return {DownloadOutcome::kNotNewer, std::nullopt};
  }

  const Status written = WriteFileAtomically(download_file, checked.update.program, calls);
  if (!written) return {DownloadOutcome::kWriteFailed, written.GetError()};
  const Status runnable = MakeRunnable(download_file);
  // A program without the right to run is removed again; the error was taken before unlink, which
  // may change errno.
  if (!runnable) {
    ::unlink(download_file.c_str());
    return {DownloadOutcome::kWriteFailed, runnable.GetError()};
  }
  return {DownloadOutcome::kInstalled, std::nullopt};
}

Status RemoveEarlierDownload(const std::string& download_file) {
  if (::unlink(download_file.c_str()) != 0 && errno != ENOENT) {
    return FileError(ErrorKind::WriteFailed, "Cannot delete \"" + download_file + "\"", errno);
  }
  return Success();
}

std::string_view SignatureRefusal(DownloadOutcome outcome) {
  switch (outcome) {
    case DownloadOutcome::kNotSigned:
      return "The download carries no signature of the publisher: it was not installed.";
    case DownloadOutcome::kBadSignature:
      return "The download's signature does not check out: it was not installed.";
    case DownloadOutcome::kNoStatement:
      return "The download's signature names no program and version: it was not installed.";
    case DownloadOutcome::kOtherProgram:
      return "The download is signed for another program: it was not installed.";
    case DownloadOutcome::kNotNewer:
      return "The download is signed as a version no newer than this one: it was not installed.";
    case DownloadOutcome::kNoPublisherKey:
      return "This build trusts no publisher's signature, so no download is installed.";
    // An outcome added to DownloadOutcome gets this empty text until it has a case above.
    default:
      return {};
  }
}

}  // namespace vellumkit
