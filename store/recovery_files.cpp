/*
 * Loads the journal a run left on disk and works out what its changes still apply to.
 * ReadRecoveryData comes first: it fills the RecoveryData that FileIsNewer and BaseSource take,
 * and both go by the path and times or stamp found there. They look at the disk afresh at each
 * call, so an answer holds for that moment.
 */
#include "store/recovery_files.h"

#include <sys/stat.h>

#include <new>

#include "base/regular_file.h"
#include "store/file_stamp.h"

namespace vellumkit {

namespace {

// Far past any journal a run writes: larger ones are not read into memory.
constexpr std::size_t kLargestJournal = std::size_t{4} << 30;

std::int64_t ModifiedNs(const struct stat& info) {
  // The cast makes the product 64 bits wide: 2 s and 5 ns give 2,000,000,005.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

Result<RecoveryData> ReadRecoveryData(const std::string& path) {
  RecoveryData data;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ReadError(path, errno);
  data.written_ns = ModifiedNs(info);
  try {
    auto read = ReadSmallFile(path, kLargestJournal);
    if (!read) return read.GetError();
    data.journal = std::move(read.Value());
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory, "There is not enough memory to read " + path + "."};
  }
  auto opened = ReadJournalHeader(data.journal);
  if (!opened) return opened.GetError();
  data.opened = std::move(opened.Value());
  return data;
}

bool FileIsNewer(const RecoveryData& data) {
  struct stat info {};
  // A time equal to the journal's counts as newer; a file that cannot be examined does not.
  return ::stat(data.opened.header.database_path.c_str(), &info) == 0 &&
         ModifiedNs(info) >= data.written_ns;
}

std::optional<std::string> BaseSource(const RecoveryData& data, const std::string& base,
                                      bool& changed_since) {
  const JournalHeader& header = data.opened.header;
  changed_since = false;
  if (!header.from_file) return std::string();
  FileStamp seen = header.file_stamp;
  if (ChangeSince(seen, header.database_path) == FileChange::kUnchanged) {
    return header.database_path;
  }
  changed_since = true;
  // A fresh copy, so that the second comparison starts from the recorded stamp whatever the first
  // did to `seen`.
  seen = header.file_stamp;
  if (ChangeSince(seen, base) == FileChange::kUnchanged) return base;
  return std::nullopt;
}

}  // namespace vellumkit
