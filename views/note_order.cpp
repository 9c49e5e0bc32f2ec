#include "views/note_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#include "base/unicode_text.h"
#include "base/windows1252.h"

namespace vellumkit {

namespace {

// The first sixteen bytes of a name's key (its 50-byte field in lower case) as two numbers
// that compare as the bytes do, and the note's position: most names differ within them, so
// most comparisons are of numbers. A name of sixteen bytes or fewer has only spaces after.
struct SortItem {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t position;
  bool longer;  // the name goes on past the sixteen bytes
};

constexpr std::size_t kPrefix = 16;

const std::array<unsigned char, 256>& LowerCaseTable() {
  static const std::array<unsigned char, 256> lower = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
      table[b] = static_cast<unsigned char>(LowerCase1252(static_cast<char>(b)));
    }
    return table;
  }();
  return lower;
}

// Byte `k` of a name's key.
unsigned char KeyByte(std::string_view name, std::size_t k,
                      const std::array<unsigned char, 256>& lower) {
  return k < name.size() ? lower[static_cast<unsigned char>(name[k])] : ' ';
}

// The first sixteen bytes of a name's key.
std::array<unsigned char, kPrefix> KeyPrefix(std::string_view name,
                                             const std::array<unsigned char, 256>& lower) {
  std::array<unsigned char, kPrefix> prefix;
  prefix.fill(' ');
  const std::size_t taken = std::min(name.size(), kPrefix);
  for (std::size_t k = 0; k < taken; ++k) prefix[k] = lower[static_cast<unsigned char>(name[k])];
  return prefix;
}

std::uint64_t BigEndian(const unsigned char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return __builtin_bswap64(value);
}

// Whether `a` comes before `b` as unsigned bytes, each filled up with spaces as far as the
// other goes: a folded UTF-8 name may be longer than its field.
bool LessFilledWithSpaces(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) return order < 0;
  const std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  for (const char c : rest) {
    if (c == ' ') continue;
    const bool below_space = static_cast<unsigned char>(c) < ' ';
    return a.size() > b.size() ? below_space : !below_space;
  }
  return false;
}

// Sorts `order` (positions of notes from 1 on) by the keys of their names, stably.
template <typename Key, typename Less>
void SortByKeys(const NotesTable& table, std::vector<std::size_t>& order, bool descending,
                Key key_of, Less less) {
  std::vector<decltype(key_of(std::string_view()))> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    keys[i] = key_of(table.Stored(i + 1, NoteField::Name));
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending ? less(keys[b], keys[a]) : less(keys[a], keys[b]);
  });
}

// Fills `order` with the notes' old positions (from 0) in the order of their names' keys in
// Windows-1252 lower case.
void OrderByWindows1252Keys(const NotesTable& table, bool descending,
                            std::vector<std::size_t>& order) {
  const std::size_t count = order.size();
  const std::array<unsigned char, 256>& lower = LowerCaseTable();
  // The names lie far apart: where each lies is taken first, so that the memory can be
  // asked for a later one while an item is made.
  std::vector<std::string_view> names(count);
  for (std::size_t i = 0; i < count; ++i) names[i] = table.Stored(i + 1, NoteField::Name);
  std::vector<SortItem> items(count);
  for (std::size_t i = 0; i < count; ++i) {
    constexpr std::size_t kAhead = 16;
    if (i + kAhead < count) __builtin_prefetch(names[i + kAhead].data());
    const std::array<unsigned char, kPrefix> prefix = KeyPrefix(names[i], lower);
    items[i] = {BigEndian(prefix.data()), BigEndian(prefix.data() + 8),
                static_cast<std::uint32_t>(i), names[i].size() > kPrefix};
  }
  // Whole keys compared as unsigned bytes, the filling spaces included; equal keys keep
  // their order whichever the direction.
  const auto before = [&](const SortItem& a, const SortItem& b) {
    if (a.high != b.high) return (a.high < b.high) != descending;
    if (a.low != b.low) return (a.low < b.low) != descending;
    if (a.longer || b.longer) {
      const std::string_view x = names[a.position], y = names[b.position];
      for (std::size_t k = kPrefix; k < NoteRecord::kNameWidth; ++k) {
        const unsigned char cx = KeyByte(x, k, lower), cy = KeyByte(y, k, lower);
        if (cx != cy) return (cx < cy) != descending;
      }
    }
    return a.position < b.position;
  };
  // Placed by their first byte first, then sorted within each of those groups, which are
  // small enough to be sorted in the processor's cache.
  const auto bucket_of = [descending](const SortItem& item) {
    const auto first = static_cast<std::size_t>(item.high >> 56);
    return descending ? 255 - first : first;
  };
  std::array<std::size_t, 257> starts{};
  for (const SortItem& item : items) ++starts[bucket_of(item) + 1];
  for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  std::vector<SortItem> placed(count);
  std::array<std::size_t, 256> next;
  std::copy_n(starts.begin(), next.size(), next.begin());
  for (const SortItem& item : items) {
    placed[next[bucket_of(item)]++] = item;
  }
  for (std::size_t b = 0; b < 256; ++b) {
    std::sort(placed.begin() + static_cast<std::ptrdiff_t>(starts[b]),
              placed.begin() + static_cast<std::ptrdiff_t>(next[b]), before);
  }
  items.swap(placed);
  for (std::size_t k = 0; k < count; ++k) order[k] = items[k].position;
}

}  // namespace

std::size_t SortNotesByName(NotesTable& table, bool descending, std::size_t followed) {
  const std::size_t count = table.UpperBound();
  if (count < 2) return followed;
  std::vector<std::size_t> order(count);  // order[k]: the old position of the k-th note
  if (table.TextCodePage() == CodePage::Utf8) {
    // Keys taken once, folded as Unicode folds them; equal keys keep their order.
    std::iota(order.begin(), order.end(), 0);
    SortByKeys(
        table, order, descending, FoldCaseUtf8,
        [](const std::string& a, const std::string& b) { return LessFilledWithSpaces(a, b); });
  } else {
    OrderByWindows1252Keys(table, descending, order);
  }
  std::size_t followed_now = followed;
  for (std::size_t k = 0; k < count; ++k) {
    if (order[k] + 1 == followed) followed_now = k + 1;
  }
  table.Reorder(1, order);
  return followed_now;
}

}  // namespace vellumkit
