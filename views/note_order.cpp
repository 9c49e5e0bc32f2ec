#include "views/note_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "store/windows1252.h"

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

int CompareNamesAscending(std::string_view a, std::string_view b) {
  return KeyOf(a) < KeyOf(b) ? -1 : 1;
}

int CompareNamesDescending(std::string_view a, std::string_view b) {
  return KeyOf(a) < KeyOf(b) ? 1 : -1;
}

std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed) {
  const std::size_t count = table.UpperBound();
  if (count < 2) return followed;
  // Sort small entries, each a key's first eight bytes as one number and the note's position,
  // looking at the rest of the keys only where those bytes are equal; equal keys keep their
  // order. Then move each note once.
  std::vector<NameKey> keys(count);
  struct Entry {
    std::uint64_t head;
    std::size_t position;
  };
  std::vector<Entry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    keys[i] = KeyOf(table.Stored(i + 1, NoteField::Name));
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < sizeof head; ++k) head = head << 8 | keys[i][k];
    entries[i] = {head, i};
  }
  const auto before = [&](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    const int rest = std::memcmp(keys[a.position].data() + 8, keys[b.position].data() + 8,
                                 NoteRecord::kNameWidth - 8);
    return rest != 0 ? rest < 0 : a.position < b.position;
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (!descending) return before(a, b);
    return a.head != b.head || keys[a.position] != keys[b.position] ? before(b, a)
                                                                    : a.position < b.position;
  });
  std::vector<std::size_t> order(count);  // order[k]: the old position of the k-th note
  std::size_t followed_now = followed;
  for (std::size_t k = 0; k < count; ++k) {
    order[k] = entries[k].position;
    if (order[k] + 1 == followed) followed_now = k + 1;
  }
  table.Reorder(1, order);
  return followed_now;
}

}  // namespace vellumkit
