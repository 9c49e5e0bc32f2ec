/*
 * Collects what changes in a notes table as bare indices and turns them into operations only when
 * these are taken or the notes are about to move. The marks are read into the held operations
 * before a removal or reorder joins them, so an index is resolved while it still points at the
 * note that changed. Once the whole table is due, notes are no longer marked, but the callback
 * still runs.
 */
#include "store/journal_recorder.h"

#include <algorithm>

namespace vellumkit {

void JournalRecorder::Restart(bool every_note) {
  m_held.Clear();
  m_marked.clear();
  m_sort_at = 1024;
  m_view_marks = false;
  m_every_note = every_note;
}

bool JournalRecorder::HasChanges() const {
  return m_every_note || m_view_marks || !m_marked.empty() || !m_held.Empty();
}

void JournalRecorder::SortMarked() {
  std::sort(m_marked.begin(), m_marked.end());
  m_marked.erase(std::unique(m_marked.begin(), m_marked.end()), m_marked.end());
  // Doubling the limit keeps sorts rare: with 3000 distinct notes left, the next sort waits for
  // 6000 marks.
  m_sort_at = std::max<std::size_t>(1024, 2 * m_marked.size());
}

void JournalRecorder::HoldMarkedNotes(const NotesTable& table) {
  SortMarked();
  for (std::size_t index : m_marked) m_held.PutNote(table, index);
  m_marked.clear();
}

JournalOperations JournalRecorder::Take(const NotesTable& table) {
  JournalOperations taken;
  if (m_every_note) {
    taken.AllNotes(table);
  } else {
    HoldMarkedNotes(table);
    taken = std::move(m_held);
    if (m_view_marks) taken.ViewMarks(table);
  }
  Restart(false);
  return taken;
}

void JournalRecorder::Changed() {
  if (onChange) onChange();
}

void JournalRecorder::NoteChanged(std::size_t index) {
  // Only the last mark is compared, so edits alternating between two notes add duplicates until
  // SortMarked drops them.
  if (!m_every_note && (m_marked.empty() || m_marked.back() != index)) {
    m_marked.push_back(index);
    if (m_marked.size() >= m_sort_at) SortMarked();
  }
  Changed();
}

void JournalRecorder::ViewMarkChanged(std::size_t) {
  m_view_marks = true;
  Changed();
}

void JournalRecorder::BeforeRemove(const NotesTable& table,
                                   const std::vector<std::size_t>& indices) {
  if (!m_every_note && !indices.empty()) {
    HoldMarkedNotes(table);
    m_held.Remove(indices);
  }
  Changed();
}

void JournalRecorder::BeforeReorder(const NotesTable& table, std::size_t first,
                                    const std::vector<std::size_t>& order) {
  if (!m_every_note) {
    HoldMarkedNotes(table);
    m_held.Reorder(first, order);
  }
  Changed();
}

void JournalRecorder::Replaced() {
  Restart(true);
  Changed();
}

}  // namespace vellumkit
