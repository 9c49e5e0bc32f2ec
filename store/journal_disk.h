#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/atomic_file.h"
#include "base/result.h"

namespace vellumkit {

// The recovery journal's file, written by a thread of its own so that no keystroke waits for
// the disk: the program hands the bytes over and goes on, and the thread writes them and
// flushes them to the disk, one step after the other in the order they were given. It
// touches nothing but these files.
//
// The journal is `folder`/journal; its base file gets a second name, `folder`/journal.base,
// so that the bytes the journal's changes apply to outlast another program's save over the
// file (which puts a new file in its place). While the database is being saved the journal
// is `folder`/journal.saving: found after a crash, and older than the file, it tells of a save
// that was complete. The folder is made, readable by the user alone, when the first journal is
// written.
class JournalDisk {
 public:
  // Every write and flush goes through `calls`.
  explicit JournalDisk(std::string folder, const FileSystemCalls& calls = SystemFileCalls());
  // Finishes every step handed over first.
  ~JournalDisk();
  JournalDisk(const JournalDisk&) = delete;
  JournalDisk& operator=(const JournalDisk&) = delete;

  const std::string& JournalPath() const { return m_journal; }
  const std::string& BasePath() const { return m_base; }
  const std::string& SavingPath() const { return m_saving; }

  // A new journal in place of any: `bytes` written beside it, flushed and renamed over it.
  // `base_file`, when given, gets the second name first.
  void Create(std::string bytes, std::string base_file);
  // Appends `bytes` to the journal and flushes them.
  void Append(std::string bytes);
  // Goes on with the journal on disk, cut back to its first `size` bytes.
  void Continue(std::uint64_t size);
  // The database is about to be saved: the journal takes the name that says so.
  void MarkSaving();
  // The save did not complete: the journal takes its name back.
  void UnmarkSaving();
  // Removes the journal and its base's second name.
  void Remove();
  // Returns once every step handed over is done.
  void Wait();
  // The first failure since last asked. After a failure the journal is not written again
  // until the next Create, so that no entry ever follows a gap.
  std::optional<Error> TakeFailure();

 private:
  enum class Kind { kCreate, kAppend, kContinue, kMarkSaving, kUnmarkSaving, kRemove, kEnd };
  struct Step {
    Kind kind;
    std::string bytes;  // kCreate, kAppend; kCreate's base file in `base_file`
    std::string base_file;
    std::uint64_t size = 0;
  };

  void Hand(Step step);
  void Run();
  void Do(Step& step);
  std::optional<Error> DoCreate(const Step& step);
  std::optional<Error> DoAppend(const std::string& bytes);
  std::optional<Error> DoContinue(std::uint64_t size);
  void DoRemove();
  void CloseJournal();

  const FileSystemCalls m_calls;
  std::string m_folder;
  std::string m_journal;
  std::string m_base;
  std::string m_saving;
  // Only the thread touches these two.
  int m_fd = -1;
  bool m_broken = false;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<Step> m_steps;
  std::uint64_t m_handed = 0;
  std::uint64_t m_finished = 0;
  std::optional<Error> m_failure;
  std::thread m_thread;
};

}  // namespace vellumkit
