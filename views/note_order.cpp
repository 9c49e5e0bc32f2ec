#include "views/note_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "store/windows1252.h"

namespace vellumkit {

namespace {

using NameKey = std::array<unsigned char, NoteRecord::kNameWidth>;

NameKey KeyOf(const NoteRecord& record) {
  NameKey key;
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(LowerCase1252(record.Name[i]));
  }
  return key;
}

}  // namespace

int CompareNamesAscending(const NoteRecord& a, const NoteRecord& b) {
  return KeyOf(a) < KeyOf(b) ? -1 : 1;
}

int CompareNamesDescending(const NoteRecord& a, const NoteRecord& b) {
  return KeyOf(a) < KeyOf(b) ? 1 : -1;
}

std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed) {
  const std::size_t count = table.UpperBound();
  if (count < 2) return followed;
  // Sort positions by precomputed keys, then move each record once along the cycles of
  // the permutation: a record is 5136 bytes, too large to move at every comparison.
  std::vector<NameKey> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = KeyOf(table[i + 1]);
  std::vector<std::size_t> order(count);  // order[k]: the old position of the k-th note
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  std::size_t followed_now = followed;
  for (std::size_t k = 0; k < count; ++k) {
    if (order[k] + 1 == followed) followed_now = k + 1;
  }
  std::vector<bool> placed(count, false);
  NoteRecord held;
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    std::memcpy(&held, &table[start + 1], sizeof held);
    for (std::size_t k = start;;) {
      const std::size_t from = order[k];
      placed[k] = true;
      if (from == start) {
        std::memcpy(&table[k + 1], &held, sizeof held);
        break;
      }
      std::memcpy(&table[k + 1], &table[from + 1], sizeof held);
      k = from;
    }
  }
  return followed_now;
}

}  // namespace vellumkit
