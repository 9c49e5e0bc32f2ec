#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "store/notes_table.h"
#include "store/recovery_journal.h"

namespace vellumkit {

// Follows a table's changes (as its TableWatcher) and gives them out as the operations of
// one journal entry at a time. A change costs a comparison and, now and then, a sort of the
// notes it marked: the notes' fields are read only when the operations are taken, or when
// the notes are about to move, so typing into a note marks it once however many keys go in.
class JournalRecorder final : public TableWatcher {
 public:
  // Runs after every change: the journal's flush is due.
  std::function<void()> onChange;

  // Forgets every change; with `every_note`, the next operations hold the whole table.
  void Restart(bool every_note);
  bool HasChanges() const;
  // Whether the next operations hold the whole table.
  bool EveryNote() const { return m_every_note; }
  // The operations since they were last taken (or since the restart); none are left then.
  JournalOperations Take(const NotesTable& table);

  void NoteChanged(std::size_t index) override;
  void ViewMarkChanged(std::size_t index) override;
  void BeforeRemove(const NotesTable& table, const std::vector<std::size_t>& indices) override;
  void BeforeReorder(const NotesTable& table, std::size_t first,
                     const std::vector<std::size_t>& order) override;
  void Replaced() override;

 private:
  void Changed();
  // The marked notes' operations join the ones held, before the notes move.
  void HoldMarkedNotes(const NotesTable& table);
  void SortMarked();

  JournalOperations m_held;
  std::vector<std::size_t> m_marked;  // notes changed since, in the table's order now
  std::size_t m_sort_at = 1024;
  bool m_view_marks = false;
  bool m_every_note = false;
};

}  // namespace vellumkit
