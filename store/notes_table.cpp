#include "store/notes_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

namespace vellumkit {

namespace {

// Tables below this size are no danger to the machine; only larger ones are measured.
constexpr std::size_t kMeasuredTableSize = 64u << 20;

// What the system can still give without taking memory from others: the memory it can
// free for us and the free swap; nothing known when it does not say.
bool FitsIntoAvailableMemory(std::size_t bytes) {
  if (bytes < kMeasuredTableSize) return true;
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

}  // namespace

MemoryCheck& TableMemoryCheck() {
  static MemoryCheck check = FitsIntoAvailableMemory;
  return check;
}

void* AllocateTableMemory(std::size_t bytes) {
  if (!TableMemoryCheck()(bytes)) throw std::bad_alloc();
  // The system chooses the pages: huge pages asked for by madvise filled a large table
  // faster only while freed memory was still at hand, and slower once a large program's
  // freed memory had been handed back (bench/table_memory_bench compares the two).
  if (void* memory = std::malloc(bytes)) return memory;
  throw std::bad_alloc();
}

NotesTable NotesTable::Empty() {
  NotesTable table;
  table.m_records.push_back(DashRecord());
  return table;
}

NotesTable NotesTable::Uninitialised(std::size_t count) {
  NotesTable table;
  table.m_records.resize(count);
  return table;
}

void NotesTable::Touch() {
  static std::atomic<std::uint64_t> next{1};
  m_revision = next.fetch_add(1, std::memory_order_relaxed);
}

NoteRecord& NotesTable::Append() {
  Touch();
  NoteRecord& record = m_records.emplace_back();
  std::memset(&record, 0, sizeof record);
  return record;
}

void NotesTable::Remove(std::vector<std::size_t> indices) {
  Touch();
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::size_t kept = 0;
  auto next_removed = indices.begin();
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    if (next_removed != indices.end() && *next_removed == i) {
      ++next_removed;
      continue;
    }
    if (kept != i) m_records[kept] = m_records[i];
    ++kept;
  }
  m_records.resize(kept);
}

std::string FormatDateStamp(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string FormatSaveTime(const std::tm& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d  %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string CDate() { return FormatDateStamp(LocalTimeNow()); }

}  // namespace vellumkit
