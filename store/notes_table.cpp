#include "store/notes_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace vellumkit {

namespace {

// A load asks for its first step, and then for steps as large as the table up to the largest.
constexpr std::size_t kFirstAskedStep = 1u << 20;
constexpr std::size_t kLargestAskedStep = 64u << 20;

// The blocks of the notes' bytes: the smallest a table makes, the largest (so that an offset
// into one fits 32 bits), and the size from which the system is asked for large pages.
constexpr std::size_t kSmallestBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Where an empty field points.
constexpr char kNothing[1] = {};

constexpr std::size_t Slot(NoteField field) { return static_cast<std::size_t>(field); }

}  // namespace

NotesTable::NotesTable(const NotesTable& other) : NotesTable() {
  m_code_page = other.m_code_page;
  Reserve(other.Count());
  ReserveBytes(other.m_live);
  for (const Note& note : other.m_notes) {
    Note copy = note;
    const std::size_t size = Size(note);
    char* at = Place(copy, size);
    if (size > 0) std::memcpy(at, other.BytesOf(note), size);
    m_notes.push_back(copy);
  }
}

NotesTable& NotesTable::operator=(const NotesTable& other) {
  if (this != &other) *this = NotesTable(other);
  return *this;
}

NotesTable::NotesTable(NotesTable&& other) noexcept
    : m_revision(other.m_revision),
      m_code_page(std::exchange(other.m_code_page, CodePage::Windows1252)),
      m_notes(std::move(other.m_notes)),
      m_blocks(std::move(other.m_blocks)),
      m_free_blocks(std::move(other.m_free_blocks)),
      m_last(std::exchange(other.m_last, kNoBlock)),
      m_live(std::exchange(other.m_live, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_bytes(std::exchange(other.m_bytes, 0)) {
  other.m_notes.clear();
  other.m_blocks.clear();
  other.m_free_blocks.clear();
  other.Touch();
  if (other.m_watcher) other.m_watcher->Replaced();
}

NotesTable& NotesTable::operator=(NotesTable&& other) noexcept {
  if (this != &other) {
    m_revision = other.m_revision;
    m_code_page = std::exchange(other.m_code_page, CodePage::Windows1252);
    m_notes = std::move(other.m_notes);
    m_blocks = std::move(other.m_blocks);
    m_free_blocks = std::move(other.m_free_blocks);
    m_last = std::exchange(other.m_last, kNoBlock);
    m_live = std::exchange(other.m_live, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_bytes = std::exchange(other.m_bytes, 0);
    other.m_notes.clear();
    other.m_blocks.clear();
    other.m_free_blocks.clear();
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
  // Each thread takes its revisions from a range of its own, so that the threads of a load,
  // which touch their tables at every note, never wait on one another.
  constexpr std::uint64_t kRange = std::uint64_t{1} << 20;
  static std::atomic<std::uint64_t> next_range{1};
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = next_range.fetch_add(kRange, std::memory_order_relaxed);
    end = next + kRange;
  }
  m_revision = next++;
}

std::size_t NotesTable::Size(const Note& note) {
  std::size_t size = 0;
  for (std::uint16_t length : note.lengths) size += length;
  return size;
}

void LoadMemoryCheck::AskFor(std::size_t use) {
  while (use > m_asked) {
    const std::size_t step = std::clamp(m_asked, kFirstAskedStep, kLargestAskedStep);
    if (!m_fits(step)) throw std::bad_alloc();
    m_asked += step;
  }
}

const char* NotesTable::BytesOf(const Note& note) const {
  return note.block == kNoBlock ? nullptr : m_blocks[note.block].bytes.get() + note.offset;
}

void NotesTable::FreeBytes::operator()(char* bytes) const { std::free(bytes); }

void NotesTable::ReserveBytes(std::size_t bytes) {
  if (m_last != kNoBlock && m_blocks[m_last].capacity - m_blocks[m_last].used >= bytes) return;
  Block block;
  block.capacity = std::clamp<std::size_t>(bytes, kSmallestBlock, kLargestBlock);
  // A large block starts on a 2 MB boundary and lies on pages of that size where the system
  // gives them on asking: a load writes it once from start to end, and each small page would
  // cost it a fault. Its end, short of a whole large page, keeps small ones.
  void* memory = nullptr;
  if (block.capacity >= kHugePage) {
    if (::posix_memalign(&memory, kHugePage, block.capacity) != 0) memory = nullptr;
    if (memory) ::madvise(memory, block.capacity / kHugePage * kHugePage, MADV_HUGEPAGE);
  } else {
    memory = std::malloc(block.capacity);
  }
  if (!memory) throw std::bad_alloc();
  block.bytes.reset(static_cast<char*>(memory));
  m_bytes += block.capacity;
  m_capacity += block.capacity;
  std::uint32_t slot;
  if (!m_free_blocks.empty()) {
    slot = m_free_blocks.back();
    m_free_blocks.pop_back();
    m_blocks[slot] = std::move(block);
  } else {
    slot = static_cast<std::uint32_t>(m_blocks.size());
    m_blocks.push_back(std::move(block));
  }
  const std::uint32_t previous = std::exchange(m_last, slot);
  if (previous != kNoBlock && m_blocks[previous].live == 0) LetGoOfBlock(previous);
}

char* NotesTable::Place(Note& note, std::size_t size) {
  note.block = kNoBlock;
  note.offset = 0;
  if (size == 0) return nullptr;
  if (m_last == kNoBlock || m_blocks[m_last].capacity - m_blocks[m_last].used < size) {
    // Each new block an eighth of what the table holds, so that few are made as it grows
    // and little of the last stands empty.
    ReserveBytes(std::max(size, m_live / 8));
  }
  Block& block = m_blocks[m_last];
  note.block = m_last;
  note.offset = static_cast<std::uint32_t>(block.used);
  block.used += size;
  block.live += size;
  m_live += size;
  return block.bytes.get() + note.offset;
}

void NotesTable::Release(const Note& note) {
  if (note.block == kNoBlock) return;
  Block& block = m_blocks[note.block];
  const std::size_t size = Size(note);
  block.live -= size;
  m_live -= size;
  if (block.live > 0) return;
  if (note.block != m_last) return LetGoOfBlock(note.block);
  block.used = 0;  // the last block starts over
}

void NotesTable::LetGoOfBlock(std::uint32_t slot) {
  Block& block = m_blocks[slot];
  m_bytes -= block.capacity;
  m_capacity -= block.capacity;
  block = Block{};
  if (slot == m_last) m_last = kNoBlock;
  m_free_blocks.push_back(slot);
}

void NotesTable::PackWhenSparse() {
  // What the blocks hold beyond the notes, but for the room still free at the end of the
  // last one, which the next notes take.
  std::size_t held = m_capacity;
  if (m_last != kNoBlock) held -= m_blocks[m_last].capacity - m_blocks[m_last].used;
  const std::size_t left_over = held - m_live;
  if (left_over > kSmallestBlock && left_over > m_live / 4) Pack();
}

void NotesTable::Pack() {
  // The notes' bytes stay in the old blocks until each is copied.
  std::vector<Block> old = std::exchange(m_blocks, {});
  for (const Block& block : old) m_bytes -= block.capacity;
  m_capacity = 0;
  m_free_blocks.clear();
  m_last = kNoBlock;
  const std::size_t live = std::exchange(m_live, 0);
  std::size_t left = live;
  for (Note& note : m_notes) {
    const std::size_t size = Size(note);
    if (size == 0) continue;
    const char* from = old[note.block].bytes.get() + note.offset;
    if (m_last == kNoBlock || m_blocks[m_last].capacity - m_blocks[m_last].used < size) {
      ReserveBytes(std::max(size, left));
    }
    std::memcpy(Place(note, size), from, size);
    left -= size;
  }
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
    return note.in_view == ' ' ? std::string_view(kNothing, 0) : std::string_view(&note.in_view, 1);
  }
  std::size_t offset = 0;
  for (std::size_t f = 0; f < Slot(field); ++f) offset += note.lengths[f];
  const std::size_t length = note.lengths[Slot(field)];
  // An empty field still points somewhere, so that no reader copies from a null pointer.
  return length == 0 ? std::string_view(kNothing, 0)
                     : std::string_view(BytesOf(note) + offset, length);
}

std::string_view NotesTable::Bytes(std::size_t index) const {
  const Note& note = m_notes[index];
  return note.block == kNoBlock ? std::string_view(kNothing, 0)
                                : std::string_view(BytesOf(note), Size(note));
}

void NotesTable::Prefetch(std::size_t index) const {
  if (index >= m_notes.size()) return;
  const Note& note = m_notes[index];
  if (note.block == kNoBlock) return;
  const char* bytes = BytesOf(note);
  const std::size_t size = Size(note);
  for (std::size_t line = 0; line < size; line += 64) __builtin_prefetch(bytes + line);
}

std::string_view NotesTable::Trimmed(std::size_t index, NoteField field) const {
  // A stored field never ends in a space: only the leading ones are left to take off.
  const std::string_view stored = Stored(index, field);
  std::size_t first = 0;
  while (first < stored.size() && stored[first] == ' ') ++first;
  return stored.substr(first);
}

void NotesTable::Assign(std::size_t index, NoteField field, std::string_view text) {
  Touch();
  text = StoredFormOf(field, text, m_code_page);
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
  const char* bytes = BytesOf(note);
  const std::size_t total = Size(note);
  std::size_t before = 0;
  for (std::size_t f = 0; f < Slot(field); ++f) before += note.lengths[f];
  const std::size_t after = total - before - old.size();
  const std::size_t size = before + text.size() + after;

  // The note whose bytes end the last block grows and shrinks where it is: typing into one
  // note writes over its own bytes rather than leaving a copy behind at every key.
  if (size > 0 && note.block != kNoBlock && note.block == m_last) {
    Block& block = m_blocks[m_last];
    if (note.offset + total == block.used && note.offset + size <= block.capacity) {
      std::string kept;
      if (text.data() >= bytes && text.data() < bytes + total) text = kept.assign(text);
      char* at = block.bytes.get() + note.offset;
      std::memmove(at + before + text.size(), at + before + old.size(), after);
      if (!text.empty()) std::memcpy(at + before, text.data(), text.size());
      block.used = note.offset + size;
      block.live = block.live - total + size;
      m_live = m_live - total + size;
      note.lengths[Slot(field)] = static_cast<std::uint16_t>(text.size());
      return;
    }
  }
  // Otherwise the note's bytes are placed anew; the blocks never move, so `text` and the
  // old bytes stay where they are until the old ones are released.
  Note placed = note;
  char* at = Place(placed, size);
  if (before > 0) std::memcpy(at, bytes, before);
  if (!text.empty()) std::memcpy(at + before, text.data(), text.size());
  if (after > 0) std::memcpy(at + before + text.size(), bytes + before + old.size(), after);
  Release(note);
  placed.lengths[Slot(field)] = static_cast<std::uint16_t>(text.size());
  note = placed;
  PackWhenSparse();
}

std::size_t NotesTable::Append(const NoteFields& fields) {
  Touch();
  // The fields may be another note's of this table: the blocks never move, so they stay
  // where they are while the note is placed.
  Note note{};
  note.lengths = {};
  NoteFields kept;
  std::size_t size = 0;
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    kept[f] = StoredFormOf(NoteField(f), fields[f], m_code_page);
    if (f == Slot(NoteField::InView)) continue;
    note.lengths[f] = static_cast<std::uint16_t>(kept[f].size());
    size += kept[f].size();
  }
  note.in_view = kept[Slot(NoteField::InView)].empty() ? ' ' : kept[Slot(NoteField::InView)][0];
  if (m_notes.size() == m_notes.capacity()) Reserve(std::max<std::size_t>(16, 2 * Count()));
  char* at = Place(note, size);
  for (std::size_t f = 0; f < kNoteFieldCount; ++f) {
    if (note.lengths[f] == 0) continue;
    std::memcpy(at, kept[f].data(), kept[f].size());
    at += kept[f].size();
  }
  m_notes.push_back(note);
  if (m_watcher) m_watcher->NoteChanged(m_notes.size() - 1);
  return m_notes.size() - 1;
}

void NotesTable::AppendAll(NotesTable&& records) {
  Touch();
  Reserve(Count() + records.Count());
  if (m_last != kNoBlock && m_blocks[m_last].live == 0) LetGoOfBlock(m_last);
  const auto first = static_cast<std::uint32_t>(m_blocks.size());
  for (std::size_t b = 0; b < records.m_blocks.size(); ++b) {
    Block& block = records.m_blocks[b];
    if (!block.bytes) m_free_blocks.push_back(first + static_cast<std::uint32_t>(b));
    m_bytes += block.capacity;
    m_capacity += block.capacity;
    m_blocks.push_back(std::move(block));
  }
  for (Note note : records.m_notes) {
    if (note.block != kNoBlock) note.block += first;
    m_notes.push_back(note);
  }
  if (records.m_last != kNoBlock) m_last = first + records.m_last;
  if (m_watcher) {
    for (std::size_t i = Count() - records.Count(); i < Count(); ++i) m_watcher->NoteChanged(i);
  }
  m_live += records.m_live;
  records = NotesTable();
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
      Release(m_notes[i]);
      continue;
    }
    if (kept != i) m_notes[kept] = m_notes[i];
    ++kept;
  }
  m_notes.resize(kept);
  // A table that lost most of its notes gives the room back.
  if (m_notes.capacity() > 64 && m_notes.size() < m_notes.capacity() / 4) {
    m_bytes -= (m_notes.capacity() - m_notes.size()) * sizeof(Note);
    m_notes.shrink_to_fit();
    m_bytes += (m_notes.capacity() - m_notes.size()) * sizeof(Note);
  }
  PackWhenSparse();
}

void NotesTable::Reorder(std::size_t first, const std::vector<std::size_t>& order) {
  Touch();
  if (m_watcher) m_watcher->BeforeReorder(*this, first, order);
  std::vector<Note> placed;
  placed.reserve(order.size());
  for (std::size_t from : order) placed.push_back(m_notes[first + from]);
  std::copy(placed.begin(), placed.end(), m_notes.begin() + static_cast<std::ptrdiff_t>(first));
}

void NotesTable::CopyRecord(const Note& note, char* into) const {
  std::memset(into, ' ', kRecordSize);
  const char* from = BytesOf(note);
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
