#include "views/category_groups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "base/unicode_text.h"
#include "base/windows1252.h"

namespace vellumkit {

namespace {

// The group of each stored category field, found by its bytes as they are: most notes share
// a few categories, so a field is trimmed and folded only the first time it is met. The
// table is open-addressed and hashes every byte, so that no set of categories makes it slow.
class GroupOfField {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Find(std::string_view field, std::uint64_t hash) const {
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = m_slots[at];
      if (slot.group == kNone) return kNone;
      if (slot.hash == hash && slot.field == field) return slot.group;
    }
  }
  void Add(std::string_view field, std::uint64_t hash, std::size_t group) {
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    Place({field, hash, group});
    ++m_used;
  }

  static std::uint64_t Hash(std::string_view field) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    std::uint64_t hash = field.size() * kMultiplier;
    std::size_t at = 0;
    for (; at + 8 <= field.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, field.data() + at, 8);
      hash = (hash ^ word) * kMultiplier;
      hash ^= hash >> 29;
    }
    std::uint64_t rest = 0;
    if (at < field.size()) std::memcpy(&rest, field.data() + at, field.size() - at);
    hash = (hash ^ rest) * kMultiplier;
    return hash ^ (hash >> 32);
  }

 private:
  struct Slot {
    std::string_view field;
    std::uint64_t hash = 0;
    std::size_t group = kNone;
  };
  std::size_t Mask() const { return m_slots.size() - 1; }
  void Place(const Slot& slot) {
    std::size_t at = slot.hash & Mask();
    while (m_slots[at].group != kNone) at = (at + 1) & Mask();
    m_slots[at] = slot;
  }
  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
      if (slot.group != kNone) Place(slot);
    }
  }

  std::vector<Slot> m_slots = std::vector<Slot>(64);
  std::size_t m_used = 0;
};

}  // namespace

std::vector<CategoryGroup> GroupByCategory(const NotesTable& table,
                                           const std::vector<std::size_t>& row_notes) {
  std::vector<CategoryGroup> groups;
  std::vector<std::string> keys;  // each group's lower-case text
  std::unordered_map<std::string, std::size_t> group_of;
  GroupOfField group_of_field;
  std::vector<std::uint32_t> row_group(row_notes.size());
  // The notes' bytes lie far apart: where each row's field lies is taken first, so that the
  // memory can be asked for a later row's field while this row's is looked up.
  std::vector<std::string_view> fields(row_notes.size());
  const bool unicode = table.TextCodePage() == CodePage::Utf8;
  for (std::size_t r = 0; r < row_notes.size(); ++r) {
    fields[r] = table.Stored(row_notes[r], NoteField::Category);
  }
  for (std::size_t r = 0; r < row_notes.size(); ++r) {
    constexpr std::size_t kAhead = 16;
    if (r + kAhead < row_notes.size()) __builtin_prefetch(fields[r + kAhead].data());
    const std::string_view field = fields[r];
    const std::uint64_t hash = GroupOfField::Hash(field);
    std::size_t group = group_of_field.Find(field, hash);
    if (group == GroupOfField::kNone) {
      const std::string_view category = TrimSpaces(field);
      std::string key = unicode ? FoldCaseUtf8(category) : LowerCase1252(category);
      auto [found, added] = group_of.try_emplace(key, groups.size());
      if (added) {
        groups.push_back({std::string(category), {}});
        keys.push_back(std::move(key));
      }
      group = found->second;
      group_of_field.Add(field, hash, group);
    }
    row_group[r] = static_cast<std::uint32_t>(group);
  }
  // Sort the groups once, before any note is placed in them.
  std::vector<std::size_t> order(groups.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(
        keys[a].begin(), keys[a].end(), keys[b].begin(), keys[b].end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  std::vector<std::size_t> position(groups.size());
  for (std::size_t k = 0; k < order.size(); ++k) position[order[k]] = k;
  std::vector<CategoryGroup> sorted(groups.size());
  std::vector<std::size_t> sizes(groups.size(), 0);
  for (std::uint32_t group : row_group) ++sizes[group];
  for (std::size_t i = 0; i < groups.size(); ++i) {
    sorted[position[i]].text = std::move(groups[i].text);
    sorted[position[i]].rows.reserve(sizes[i]);
  }
  for (std::size_t r = 0; r < row_notes.size(); ++r) {
    sorted[position[row_group[r]]].rows.push_back(static_cast<int>(r + 1));
  }
  return sorted;
}

}  // namespace vellumkit
