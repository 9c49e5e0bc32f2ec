// The notes table at 1,001, 10,000 and 100,000 realistic notes. Its memory is set against the
// size of the same notes' plain file. Sorting is set against std::stable_sort of the same
// keys over a plain array of indices, deleting against erasing the same positions from such
// an array, in the same run; at 100,000 notes both also against one frame (16 ms). Run it
// on one core (taskset -c N) to see what a single core gives. Last, the table's memory after edits
// that grow and shrink its notes, against a table built anew from the same notes.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "bench/bench_notes.h"
#include "bench/bench_timing.h"
#include "store/plain_form.h"
#include "views/note_order.h"

using namespace vellumkit;

namespace {

using NameKey = std::array<unsigned char, NoteRecord::kNameWidth>;

// One frame of a 60 Hz screen, which a step the user waits for must not exceed.
const char* OneFrame(const Timing& timing, bool goal) {
  if (!goal) return "";
  return timing.median <= 0.016 ? "; one frame (16 ms): met" : "; one frame (16 ms): MISSED";
}

// The memory the program's heap holds in use.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `work` on a fresh copy of `original` in each run; the copying is left out.
template <typename Table, typename Work>
Timing OnCopies(int runs, const Table& original, Work work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    Table table = original;
    seconds.push_back(Seconds([&] { work(table); }));
  }
  return TimingOf(seconds);
}

// What sorting the notes by name must do at least: the same keys as the table's sort (each
// name's 50-byte field in lower case), sorted stably over a plain array of indices.
void SortIndices(const std::vector<NameKey>& keys, std::vector<std::size_t>& order) {
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
}

// What deleting must do at least: the same positions erased from a plain array of indices,
// in one pass.
void EraseIndices(std::vector<std::size_t>& indices, const std::vector<std::size_t>& sorted) {
  auto next = sorted.begin();
  std::size_t at = 0;
  std::erase_if(indices, [&](std::size_t) {
    const bool erased = next != sorted.end() && *next == at;
    if (erased) ++next;
    ++at;
    return erased;
  });
}

void BenchSize(std::size_t notes) {
  const std::string file = FormatPlainDatabase(MakeRealisticNotes(notes));
  const std::size_t heap_before = HeapInUse();
  const NotesTable table = ParsePlainDatabase(file);
  const std::size_t heap = HeapInUse() - heap_before;
  const double memory = static_cast<double>(table.MemoryUse()) / static_cast<double>(file.size());
  std::printf(
      "%zu notes, plain file %.1f MB: the table holds %.1f MB, %.2fx the file (goal 1.3x: %s); "
      "the heap grew by %.1f MB loading it; fixed-width records would take %.1f MB\n",
      notes, file.size() / 1e6, table.MemoryUse() / 1e6, memory, memory <= 1.3 ? "met" : "MISSED",
      heap / 1e6, table.Count() * kRecordSize / 1e6);

  const int runs = notes >= 100000 ? 5 : notes >= 10000 ? 11 : 31;
  std::vector<NameKey> keys(table.UpperBound());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view name = table.Stored(i + 1, NoteField::Name);
    keys[i].fill(' ');
    for (std::size_t k = 0; k < name.size(); ++k) {
      keys[i][k] = static_cast<unsigned char>(LowerCase1252(name[k]));
    }
  }
  std::vector<std::size_t> indices(table.UpperBound());
  std::iota(indices.begin(), indices.end(), 0);
  const bool frame = notes >= 100000;

  const Timing sort = OnCopies(runs, table, [](NotesTable& t) { SortNotesByName(t, false, 1); });
  const Timing sort_indices =
      OnCopies(runs, indices, [&](std::vector<std::size_t>& order) { SortIndices(keys, order); });
  std::printf("  sort by name %s; std::stable_sort of its keys' indices %s: %s%s\n",
              InMilliseconds(sort).c_str(), InMilliseconds(sort_indices).c_str(),
              Ratio(sort, sort_indices).c_str(), OneFrame(sort, frame));

  // One note in a hundred, spread over the table, as ticked notes are deleted.
  std::vector<std::size_t> ticked;
  for (std::size_t i = 1; i <= table.UpperBound(); i += 100) ticked.push_back(i);
  const Timing remove = OnCopies(runs, table, [&](NotesTable& t) { t.Remove(ticked); });
  const Timing erase =
      OnCopies(runs, indices, [&](std::vector<std::size_t>& all) { EraseIndices(all, ticked); });
  std::printf(
      "  delete one note in a hundred %s; erasing those positions of the indices %s: %s%s\n",
      InMilliseconds(remove).c_str(), InMilliseconds(erase).c_str(), Ratio(remove, erase).c_str(),
      OneFrame(remove, frame));
}

// The table's memory after `edits`, against a table built anew from the notes it then holds.
void BenchGrowth(const char* what, const std::function<void(NotesTable&)>& edits) {
  NotesTable table = MakeRealisticNotes(10000);
  edits(table);
  const NotesTable fresh = table;
  const double ratio = static_cast<double>(table.MemoryUse()) / fresh.MemoryUse();
  std::printf("  %-52s %.1f MB against %.1f MB built anew: %.2fx (goal 1.5x: %s)\n", what,
              table.MemoryUse() / 1e6, fresh.MemoryUse() / 1e6, ratio,
              ratio <= 1.5 ? "met" : "MISSED");
}

}  // namespace

int main() {
  std::printf(
      "Medians of several runs, the range of the runs in brackets; ratios against the "
      "baseline's median in this run.\n");
  for (std::size_t notes : kBenchNoteCounts) BenchSize(notes);

  std::printf("Memory after edits, 10,000 notes:\n");
  BenchGrowth("one note typed from 10 to 5000 characters and back", [](NotesTable& table) {
    std::string text(10, 'x');
    for (; text.size() < NoteRecord::kTextWidth; text += 'y') {
      table.Assign(7, NoteField::Text, text);
    }
    for (; text.size() > 10; text.pop_back()) table.Assign(7, NoteField::Text, text);
  });
  BenchGrowth("a million edits of one note, of any length", [](NotesTable& table) {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> length(0, NoteRecord::kTextWidth);
    const std::string letters(NoteRecord::kTextWidth, 'z');
    for (int i = 0; i < 1'000'000; ++i) {
      table.Assign(7, NoteField::Text, std::string_view(letters).substr(0, length(random)));
    }
  });
  BenchGrowth("5,000 notes added and deleted, 500 at a time", [](NotesTable& table) {
    const std::string text(400, 't');
    for (int round = 0; round < 10; ++round) {
      std::vector<std::size_t> added;
      for (int i = 0; i < 500; ++i) {
        added.push_back(
            table.Append({"<new name>", "Work", "2026-12-22 10:00:00", "-", "1", text}));
      }
      table.Remove(added);
    }
  });
  BenchGrowth("9,000 of the notes deleted", [](NotesTable& table) {
    std::vector<std::size_t> deleted;
    for (std::size_t i = 1; i <= 9000; ++i) deleted.push_back(i);
    table.Remove(deleted);
  });
}
