#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "store/database_form.h"
#include "store/file_stamp.h"
#include "store/note_record.h"
#include "store/secret_text.h"

namespace vellumkit {

// Memory for `bytes` of records; std::bad_alloc when the system cannot give it.
void* AllocateTableMemory(std::size_t bytes);

// Whether the system can give a table `bytes` more without running short. The system may
// grant a large block it cannot back and end the program later as the block fills, so a
// large table is measured against the memory available first. A test may set its own rule.
using MemoryCheck = bool (*)(std::size_t bytes);
MemoryCheck& TableMemoryCheck();

// Leaves new records uninitialised, so that a loader can read a whole file image straight
// into the table without first writing every byte of it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateTableMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
};

// The open database: index 0 is the placeholder, the notes are 1 to UpperBound().
class NotesTable {
 public:
  NotesTable() { Touch(); }
  // A table holding only the placeholder with "-" in every field.
  static NotesTable Empty();
  // `count` records whose bytes are left for the caller to fill; std::bad_alloc when they
  // do not fit into memory.
  static NotesTable Uninitialised(std::size_t count);

  std::size_t Count() const { return m_records.size(); }
  // The index of the last note; 0 when the database holds no notes.
  std::size_t UpperBound() const { return m_records.empty() ? 0 : m_records.size() - 1; }

  // Any note reached through a writable reference may change, so the table counts as
  // changed; readers use the const forms.
  NoteRecord& operator[](std::size_t index) {
    Touch();
    return m_records[index];
  }
  const NoteRecord& operator[](std::size_t index) const { return m_records[index]; }
  NoteRecord* begin() {
    Touch();
    return m_records.data();
  }
  NoteRecord* end() { return begin() + m_records.size(); }
  const NoteRecord* begin() const { return m_records.data(); }
  const NoteRecord* end() const { return m_records.data() + m_records.size(); }

  // Appends a record of NUL bytes and returns it.
  NoteRecord& Append();
  // Removes the records at the given indices (each once, any order); the rest keep their order.
  void Remove(std::vector<std::size_t> indices);

  // Marks a note in or out of view. The view mark is no part of what a search looks at, so
  // this does not count as a change of the notes.
  void SetInView(std::size_t index, bool in_view) {
    m_records[index].InView[0] = in_view ? '1' : '-';
  }

  // Changes whenever the notes may have changed; no two tables share a revision.
  std::uint64_t Revision() const { return m_revision; }

 private:
  void Touch();

  std::uint64_t m_revision = 0;
  std::vector<NoteRecord, UninitialisedAllocator<NoteRecord>> m_records;
};

// The state that belongs to the open database.
struct StoreState {
  std::string CurrentFilePath;
  bool IsDirty = false;
  bool SaveEncrypted = false;
  SecretText Password;
  // The file the notes in memory were loaded from or last saved to, the form it holds them
  // in, and what it was like then; empty when they came from no file (New, a damaged file, a
  // cancelled password). Only that file, as it was, is replaced without asking.
  std::string OriginPath;
  DatabaseForm OriginForm = DatabaseForm::Plain;
  FileStamp OriginStamp;
  // The last save turned its file from one enciphered form into the other.
  bool SaveChangedCipher = false;
};

// "2013-02-03 09:05:07": the date stamp of a note, from a broken-down local time.
std::string FormatDateStamp(const std::tm& localTime);
// The date stamp of this moment, in local time.
std::string CDate();
// "12-21-2026  09:05:07": month-day-year, two spaces and the time, as a save reports it.
std::string FormatSaveTime(const std::tm& localTime);
// This moment in local time.
std::tm LocalTimeNow();

}  // namespace vellumkit
