#include "store/journal_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/atomic_file.h"

namespace vellumkit {

namespace {

Error JournalError(const std::string& path, int error_number) {
  return Error{ErrorKind::WriteFailed,
               "Cannot write the recovery data \"" + path + "\": " + std::strerror(error_number),
               error_number};
}

}  // namespace

JournalDisk::JournalDisk(std::string folder, const FileSystemCalls& calls)
    : m_calls(calls),
      m_folder(std::move(folder)),
      m_journal(m_folder + "/journal"),
      m_base(m_journal + ".base"),
      m_saving(m_journal + ".saving") {}

JournalDisk::~JournalDisk() {
  if (!m_thread.joinable()) return;
  Hand({Kind::kEnd, {}, {}});
  m_thread.join();
  CloseJournal();
}

void JournalDisk::Create(std::string bytes, std::string base_file) {
  Hand({Kind::kCreate, std::move(bytes), std::move(base_file)});
}

void JournalDisk::Append(std::string bytes) { Hand({Kind::kAppend, std::move(bytes), {}}); }

void JournalDisk::Continue(std::uint64_t size) { Hand({Kind::kContinue, {}, {}, size}); }

void JournalDisk::MarkSaving() { Hand({Kind::kMarkSaving, {}, {}}); }

void JournalDisk::UnmarkSaving() { Hand({Kind::kUnmarkSaving, {}, {}}); }

void JournalDisk::Remove() { Hand({Kind::kRemove, {}, {}}); }

void JournalDisk::Hand(Step step) {
  std::lock_guard lock(m_mutex);
  // The thread starts with the first step, so a program that never writes a journal has none.
  if (!m_thread.joinable()) {
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
      // Under a tight limit of memory or threads: no journal, which the program says, rather
      // than an end. The next step tries again.
      if (!m_failure) {
        m_failure = Error{ErrorKind::WriteFailed,
                          std::string("The recovery data cannot be written: ") + error.what(),
                          error.code().value()};
      }
      return;
    }
  }
  m_steps.push_back(std::move(step));
  ++m_handed;
  m_wake.notify_one();
}

void JournalDisk::Wait() {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [this] { return m_finished == m_handed; });
}

std::optional<Error> JournalDisk::TakeFailure() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_failure, std::nullopt);
}

void JournalDisk::Run() {
  for (;;) {
    Step step;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return !m_steps.empty(); });
      step = std::move(m_steps.front());
      m_steps.pop_front();
    }
    const bool end = step.kind == Kind::kEnd;
    Do(step);
    std::lock_guard lock(m_mutex);
    ++m_finished;
    m_done.notify_all();
    if (end) return;
  }
}

void JournalDisk::Do(Step& step) {
  std::optional<Error> failure;
  switch (step.kind) {
    case Kind::kCreate:
      failure = DoCreate(step);
      break;
    case Kind::kAppend:
      if (!m_broken) failure = DoAppend(step.bytes);
      break;
    case Kind::kContinue:
      failure = DoContinue(step.size);
      break;
    case Kind::kMarkSaving:
      // The journal stays open: appends made before the save ends go on to the same file.
      ::rename(m_journal.c_str(), m_saving.c_str());
      break;
    case Kind::kUnmarkSaving:
      ::rename(m_saving.c_str(), m_journal.c_str());
      break;
    case Kind::kRemove:
      DoRemove();
      break;
    case Kind::kEnd:
      break;
  }
  if (!failure) return;
  m_broken = true;
  std::lock_guard lock(m_mutex);
  if (!m_failure) m_failure = std::move(failure);
}

void JournalDisk::CloseJournal() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

std::optional<Error> JournalDisk::DoCreate(const Step& step) {
  CloseJournal();
  m_broken = false;
  if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return JournalError(m_journal, errno);
  }
  ::unlink(m_base.c_str());
  // A base on another file system, or one the system will not link, has no second name: its
  // changes are then restored only while the file itself stays as it was.
  if (!step.base_file.empty()) {
    (void)::linkat(AT_FDCWD, step.base_file.c_str(), AT_FDCWD, m_base.c_str(), AT_SYMLINK_FOLLOW);
  }
  if (const Status written = WriteFileAtomically(m_journal, step.bytes, m_calls); !written) {
    return written.GetError();
  }
  m_fd = ::open(m_journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (m_fd < 0) return JournalError(m_journal, errno);
  return std::nullopt;
}

std::optional<Error> JournalDisk::DoAppend(const std::string& bytes) {
  if (m_fd < 0) return JournalError(m_journal, EBADF);
  struct stat info {};
  const off_t before = ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
  if (!WriteAll(m_fd, bytes, m_calls) || m_calls.fsync(m_fd) != 0) {
    const int error_number = errno;
    // What was written of the entry goes again, so that no half entry stands before the
    // next journal's; the replay would stop there anyway.
    if (before >= 0 && ::ftruncate(m_fd, before) == 0) m_calls.fsync(m_fd);
    return JournalError(m_journal, error_number);
  }
  return std::nullopt;
}

std::optional<Error> JournalDisk::DoContinue(std::uint64_t size) {
  CloseJournal();
  m_broken = false;
  m_fd = ::open(m_journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (m_fd < 0) return JournalError(m_journal, errno);
  if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || m_calls.fsync(m_fd) != 0) {
    return JournalError(m_journal, errno);
  }
  return std::nullopt;
}

void JournalDisk::DoRemove() {
  CloseJournal();
  m_broken = false;
  const bool removed = ::unlink(m_journal.c_str()) == 0;
  const bool saved = ::unlink(m_saving.c_str()) == 0;
  ::unlink(m_base.c_str());
  if (saved) SyncFolder(m_folder, m_calls);
  if (removed) SyncFolder(m_folder, m_calls);
}

}  // namespace vellumkit
