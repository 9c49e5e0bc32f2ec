#include "views/category_groups.h"

#include <algorithm>
#include <unordered_map>

#include "base/windows1252.h"

namespace vellumkit {

std::vector<CategoryGroup> GroupByCategory(const NotesTable& table,
                                           const std::vector<std::size_t>& row_notes) {
  std::vector<CategoryGroup> groups;
  std::vector<std::string> keys;  // each group's lower-case text
  std::unordered_map<std::string, std::size_t> group_of;
  // Most notes share a few categories: the stored field, looked up as it is, finds the
  // group without trimming or lower-casing it again.
  std::unordered_map<std::string_view, std::size_t> group_of_field;
  std::vector<std::size_t> row_group(row_notes.size());
  for (std::size_t r = 0; r < row_notes.size(); ++r) {
    const std::string_view field = table.Stored(row_notes[r], NoteField::Category);
    if (const auto known = group_of_field.find(field); known != group_of_field.end()) {
      row_group[r] = known->second;
      continue;
    }
    const std::string_view category = TrimSpaces(field);
    std::string key = LowerCase1252(category);
    auto [found, added] = group_of.try_emplace(key, groups.size());
    if (added) {
      groups.push_back({std::string(category), {}});
      keys.push_back(std::move(key));
    }
    group_of_field.emplace(field, found->second);
    row_group[r] = found->second;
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
  for (std::size_t i = 0; i < groups.size(); ++i)
    sorted[position[i]].text = std::move(groups[i].text);
  for (std::size_t r = 0; r < row_notes.size(); ++r) {
    sorted[position[row_group[r]]].rows.push_back(static_cast<int>(r + 1));
  }
  return sorted;
}

}  // namespace vellumkit
