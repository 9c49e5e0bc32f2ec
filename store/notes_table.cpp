#include "store/notes_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <utility>

namespace vellumkit {

namespace {

// Steps below this size are granted without measuring.
constexpr std::size_t kMeasuredGrowth = 64u << 20;
// A load asks for its first step, and then for steps as large as the table up to the largest.
constexpr std::size_t kFirstAskedStep = 1u << 20;
constexpr std::size_t kLargestAskedStep = kMeasuredGrowth;

// What the system can still give without taking memory from others: the memory it can
// free for us and the free swap; nothing known when it does not say.
bool FitsIntoAvailableMemory(std::size_t bytes) {
  if (bytes < kMeasuredGrowth) return true;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0, available = 0;
  bool known = false;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:" || key == "SwapFree:") {
      available += kilobytes * 1024;
      known = true;
    }
    meminfo.ignore(64, '\n');
  }
  return !known || bytes <= available;
}

constexpr std::size_t Slot(NoteField field) { return static_cast<std::size_t>(field); }

}  // namespace

MemoryCheck& TableMemoryCheck() {
  static MemoryCheck check = FitsIntoAvailableMemory;
  return check;
}

NotesTable::NotesTable(const NotesTable& other) : NotesTable() {
  Reserve(other.Count());
  for (const Note& note : other.m_notes) {
    Note& copy = m_notes.emplace_back();
    const std::size_t size = Size(note);
    copy.bytes = NewBytes(size);
    if (size > 0) std::memcpy(copy.bytes.get(), note.bytes.get(), size);
    copy.lengths = note.lengths;
    copy.in_view = note.in_view;
  }
}

NotesTable& NotesTable::operator=(const NotesTable& other) {
  if (this != &other) *this = NotesTable(other);
  return *this;
}

NotesTable::NotesTable(NotesTable&& other) noexcept
    : m_revision(other.m_revision),
      m_notes(std::move(other.m_notes)),
      m_bytes(std::exchange(other.m_bytes, 0)) {
  other.m_notes.clear();
  other.Touch();
  if (other.m_watcher) other.m_watcher->Replaced();
}

NotesTable& NotesTable::operator=(NotesTable&& other) noexcept {
  if (this != &other) {
    m_revision = other.m_revision;
    m_notes = std::move(other.m_notes);
    m_bytes = std::exchange(other.m_bytes, 0);
    other.m_notes.clear();
    other.Touch();
    if (other.m_watcher) other.m_watcher->Replaced();
    if (m_watcher) m_watcher->Replaced();
  }
  return *this;
}

NotesTable NotesTable::Empty() {
  NotesTable table;
  table.Append(DashRecord());
  return table;
}

void NotesTable::Touch() {
  static std::atomic<std::uint64_t> next{1};
  m_revision = next.fetch_add(1, std::memory_order_relaxed);
}

std::size_t NotesTable::Size(const Note& note) {
  std::size_t size = 0;
  for (std::uint16_t length : note.lengths) size += length;
  return size;
}

void LoadMemoryCheck::AskFor(std::size_t use) {
  while (use > m_asked) {
    const std::size_t step = std::clamp(m_asked, kFirstAskedStep, kLargestAskedStep);
    if (!TableMemoryCheck()(step)) throw std::bad_alloc();
    m_asked += step;
  }
}

std::unique_ptr<char[]> NotesTable::NewBytes(std::size_t size) {
  if (size == 0) return nullptr;
  std::unique_ptr<char[]> bytes(new char[size]);
  m_bytes += size;
  return bytes;
}

void NotesTable::Reserve(std::size_t count) {
  if (count <= m_notes.capacity()) return;
  const std::size_t before = m_notes.capacity();
  m_notes.reserve(count);
  m_bytes += (m_notes.capacity() - before) * sizeof(Note);
}

std::string_view NotesTable::Stored(std::size_t index, NoteField field) const {
  const Note& note = m_notes[index];
  if (field == NoteField::InView) {
    return note.in_view == ' ' ? std::string_view{} : std::string_view(&note.in_view, 1);
  }
  std::size_t offset = 0;
  for (std::size_t f = 0; f < Slot(field); ++f) offset += note.lengths[f];
  return {note.bytes.get() + offset, note.lengths[Slot(field)]};
}

std::string_view NotesTable::Trimmed(std::size_t index, NoteField field) const {
  return TrimSpaces(Stored(index, field));
}

void NotesTable::Assign(std::size_t index, NoteField field, std::string_view text) {
  Touch();
  text = StoredFormOf(field, text);
  Note& note = m_notes[index];
  if (field == NoteField::InView) {
    note.in_view = text.empty() ? ' ' : text[0];
    if (m_watcher) m_watcher->ViewMarkChanged(index);
    return;
  }
  if (m_watcher) m_watcher->NoteChanged(index);
  const std::string_view old = Stored(index, field);
  if (text.size() == old.size()) {
    if (!text.empty()) std::memmove(const_cast<char*>(old.data()), text.data(), text.size());
    return;
  }
  // The note's block is made anew at its new size, so that it never holds more than its
  // fields however often they change.
  const std::size_t before = static_cast<std::size_t>(old.data() - note.bytes.get());
  const std::size_t after = Size(note) - before - old.size();
  std::unique_ptr<char[]> bytes = NewBytes(before + text.size() + after);
  if (before > 0) std::memcpy(bytes.get(), note.bytes.get(), before);
  if (!text.empty()) std::memcpy(bytes.get() + before, text.data(), text.size());
  if (after > 0) std::memcpy(bytes.get() + before + text.size(), old.data() + old.size(), after);
  FreeBytes(note);
  note.bytes = std::move(bytes);
  note.lengths[Slot(field)] = static_cast<std::uint16_t>(text.size());
}

std::size_t NotesTable::Append(const NoteFields& fields) {
  Touch();
  // The fields may be another note's of this table: they are copied before the table grows.
  Note note;
  NoteFields kept;
  std::size_t size = 0;
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    kept[f] = StoredFormOf(NoteField(f), fields[f]);
    if (f == Slot(NoteField::InView)) continue;
    note.lengths[f] = static_cast<std::uint16_t>(kept[f].size());
    size += kept[f].size();
  }
  note.in_view = kept[Slot(NoteField::InView)].empty() ? ' ' : kept[Slot(NoteField::InView)][0];
  note.bytes = NewBytes(size);
  char* at = note.bytes.get();
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    if (note.lengths[f] == 0) continue;
    std::memcpy(at, kept[f].data(), kept[f].size());
    at += kept[f].size();
  }
  if (m_notes.size() == m_notes.capacity()) {
    try {
      Reserve(std::max<std::size_t>(16, 2 * Count()));
    } catch (const std::bad_alloc&) {
      FreeBytes(note);
      throw;
    }
  }
  m_notes.push_back(std::move(note));
  if (m_watcher) m_watcher->NoteChanged(m_notes.size() - 1);
  return m_notes.size() - 1;
}

void NotesTable::Remove(std::vector<std::size_t> indices) {
  Touch();
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  if (m_watcher) m_watcher->BeforeRemove(*this, indices);
  std::size_t kept = 0;
  auto next_removed = indices.begin();
  for (std::size_t i = 0; i < m_notes.size(); ++i) {
    if (next_removed != indices.end() && *next_removed == i) {
      ++next_removed;
      FreeBytes(m_notes[i]);
      continue;
    }
    if (kept != i) m_notes[kept] = std::move(m_notes[i]);
    ++kept;
  }
  m_notes.resize(kept);
  // A table that lost most of its notes gives the room back.
  if (m_notes.capacity() > 64 && m_notes.size() < m_notes.capacity() / 4) {
    m_bytes -= (m_notes.capacity() - m_notes.size()) * sizeof(Note);
    m_notes.shrink_to_fit();
    m_bytes += (m_notes.capacity() - m_notes.size()) * sizeof(Note);
  }
}

void NotesTable::Reorder(std::size_t first, const std::vector<std::size_t>& order) {
  Touch();
  if (m_watcher) m_watcher->BeforeReorder(*this, first, order);
  std::vector<Note> placed;
  placed.reserve(order.size());
  for (std::size_t from : order) placed.push_back(std::move(m_notes[first + from]));
  std::move(placed.begin(), placed.end(), m_notes.begin() + static_cast<std::ptrdiff_t>(first));
}

void NotesTable::CopyRecord(const Note& note, char* into) const {
  std::memset(into, ' ', kRecordSize);
  const char* from = note.bytes.get();
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    if (note.lengths[f] == 0) continue;
    std::memcpy(into + FieldOffset(NoteField(f)), from, note.lengths[f]);
    from += note.lengths[f];
  }
  into[FieldOffset(NoteField::InView)] = note.in_view;
}

NoteRecord NotesTable::Record(std::size_t index) const {
  NoteRecord record;
  CopyRecord(m_notes[index], reinterpret_cast<char*>(&record));
  return record;
}

void NotesTable::CopyImage(std::uint64_t position, char* into, std::size_t size) const {
  NoteRecord partial;
  while (size > 0) {
    const std::size_t index = static_cast<std::size_t>(position / kRecordSize);
    const std::size_t within = static_cast<std::size_t>(position % kRecordSize);
    const std::size_t taken = std::min(size, kRecordSize - within);
    if (taken == kRecordSize) {
      CopyRecord(m_notes[index], into);
    } else {
      CopyRecord(m_notes[index], reinterpret_cast<char*>(&partial));
      std::memcpy(into, reinterpret_cast<const char*>(&partial) + within, taken);
    }
    into += taken;
    position += taken;
    size -= taken;
  }
}

std::string CDate(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::optional<std::tm> ParseCDate(std::string_view stamp) {
  static constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (stamp.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
    if (kShape[i] == '0' ? !digit : stamp[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (stamp[i] - '0');
    return value;
  };
  std::tm t{};
  t.tm_year = number(0, 4) - 1900;
  t.tm_mon = number(5, 2) - 1;
  t.tm_mday = number(8, 2);
  t.tm_hour = number(11, 2);
  t.tm_min = number(14, 2);
  t.tm_sec = number(17, 2);
  t.tm_isdst = -1;
  if (t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
      t.tm_sec > 60) {
    return std::nullopt;
  }
  return t;
}

std::string FormatSaveTime(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d  %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace vellumkit
