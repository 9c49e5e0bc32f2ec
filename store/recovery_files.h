#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "store/recovery_journal.h"

namespace vellumkit {

// The recovery data a run left behind, as the next start reads it.
struct RecoveryData {
  std::string journal;  // its bytes
  OpenedJournal opened;
  std::int64_t written_ns = 0;  // when it was last written
};

// Reads the journal at `path`: ErrorKind::Damaged when it is not one, TooLarge when it is
// larger than any a run writes, or the reason it cannot be read.
Result<RecoveryData> ReadRecoveryData(const std::string& path);

// Whether the database's file was written after the journal: found under the name a save
// gives it, the journal's changes are then in the file.
bool FileIsNewer(const RecoveryData& data);

// Where the notes that the journal's changes were made to are now: the database's file while
// it is as it was then, else `base` (the journal's second name for it) while that is; an
// empty path for a journal that holds every note; nothing when the notes are gone.
// `changed_since` tells whether the file itself was changed since.
std::optional<std::string> BaseSource(const RecoveryData& data, const std::string& base,
                                      bool& changed_since);

}  // namespace vellumkit
