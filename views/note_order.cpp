#include "views/note_order.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "base/windows1252.h"

namespace vellumkit {

namespace {

using NameKey = std::array<unsigned char, NoteRecord::kNameWidth>;

NameKey KeyOf(std::string_view name) {
  NameKey key;
  key.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(LowerCase1252(name[i]));
  }
  return key;
}

}  // namespace

std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed) {
  const std::size_t count = table.UpperBound();
  if (count < 2) return followed;
  // Sort positions by keys taken once (equal keys keep their order), then move each note
  // once.
  std::vector<NameKey> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = KeyOf(table.Stored(i + 1, NoteField::Name));
  std::vector<std::size_t> order(count);  // order[k]: the old position of the k-th note
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  std::size_t followed_now = followed;
  for (std::size_t k = 0; k < count; ++k) {
    if (order[k] + 1 == followed) followed_now = k + 1;
  }
  table.Reorder(1, order);
  return followed_now;
}

}  // namespace vellumkit
