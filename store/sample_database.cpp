/*
 * Builds tables of sample notes and sorts a table by its raw bytes. Both builders start from an
 * empty table and append through Add, which fills in the fields that the samples do not vary; one
 * copies kSamples, the other draws numbers from the caller's generator. Neither sorts, so the
 * notes stand as they were appended until SortByRecordBytes is called.
 */
#include "store/sample_database.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace vellumkit {

namespace {

struct SampleNote {
  const char* name;
  const char* category;
  const char* date;
  const char* text;
};

constexpr SampleNote kSamples[] = {
    {"Brevik Hollant", "Co-Worker", "2012-01-10 10:29:00",
     "A cold country where\r\nWereWolves reign (well\r\nknown football team)!\r\n"
     "Event: Bday 12-11-1951"},
    {"Tamsel Orvane", "Family", "2012-11-25 10:29:00",
     "Home of the Dallas\r\nCowboys, whose stadium\r\nis, strangely enough, not\r\nin Dallas!\r\n"
     "https://en.wikipedia.org/wiki/AT%26T_Stadium"},
    {"Merrit Casswell", "Co-Worker", "2012-06-22 14:41:00",
     "Only major country in the\r\nworld with a ferris wheel\r\nas a major attraction!\r\n"
     "Event: Bday 12-16-1951"},
    {"Idris Pellow", "Friend", "2012-11-25 10:29:00",
     "I've never understood the\r\nbull running thing. I much\r\nprefer the US rattlesnake\r\n"
     "hunts!"},
    {"Lunet Farrage", "Friend", "2012-11-25 04:29:00",
     "The language of love is \r\nspoken there, yes? On\r\neveryone's travel list!"},
    {"Corvin Ashby", "Aussie", "2012-08-08 16:45:00",
     "Ever since Selvane went\r\ndown under, the country\r\nhas reached a new level\r\n"
     "of fame!\r\nEvent: Bday 12-08-1951"},
};

void Add(NotesTable& table, std::string_view name, std::string_view category, std::string_view date,
         std::string_view text) {
  table.Append({name, category, date, "-", "1", text});
}

// The width in `format` is a minimum: with "%03d", 7 after "Name " gives "Name 007" and 1000 gives
// "Name 1000".
std::string Numbered(const char* prefix, const char* format, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, number);
  return prefix + std::string(digits);
}

}  // namespace

NotesTable SmallSampleDatabase() {
  NotesTable table = NotesTable::Empty();
  for (const SampleNote& sample : kSamples) {
    Add(table, sample.name, sample.category, sample.date, sample.text);
  }
  return table;
}

NotesTable LargeSampleDatabase(std::mt19937& random, std::string_view date) {
  std::uniform_int_distribution<int> thousand(1, 1000), ten(1, 10);
  NotesTable table = NotesTable::Empty();
  for (int i = 0; i < 1000; ++i) {
    // Numbers are drawn independently, so names can repeat. Each draw is a statement of its own,
    // which fixes the order in which the generator is used.
    const std::string name = Numbered("Name ", "%03d", thousand(random));
    const std::string category = Numbered("Category ", "%02d", ten(random));
    const std::string text = Numbered("Blog ", "%03d", thousand(random));
    Add(table, name, category, date, text);
  }
  return table;
}

void SortByRecordBytes(NotesTable& table) {
  if (table.UpperBound() < 2) return;
  std::vector<NoteRecord> records;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) records.push_back(table.Record(i));
  // Indices are sorted instead of the records themselves. Index 0 stands for note 1, which is why
  // Reorder is given 1 as well.
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Capitals come before small letters ('Z' is 0x5A, 'a' is 0x61) and bytes from 0x80 up come
    // last. Records that compare equal are identical, so the unstable sort does no harm.
    return std::memcmp(&records[a], &records[b], kRecordSize) < 0;  // unsigned bytes
  });
  table.Reorder(1, order);
}

}  // namespace vellumkit
