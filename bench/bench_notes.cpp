/*
 * Makes up a table of notes from word lists and one random generator with a fixed seed.
 * MakeRealisticNotes draws the name, category, date and text of each note in turn, through a
 * NoteWriter that shares its generator. Every draw therefore affects all that follow: adding,
 * dropping or reordering one changes the rest of the table. The planted words, event lines and web
 * addresses depend on the note's index instead, so their number can be worked out from the table's
 * size.
 */
#include "bench/bench_notes.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace vellumkit {

namespace {

// Common words first: a pick favours the front of the list, as real text does.
constexpr std::string_view kWords[] = {
    "the",
    "and",
    "to",
    "of",
    "a",
    "in",
    "for",
    "is",
    "on",
    "that",
    "with",
    "it",
    "at",
    "be",
    "this",
    "we",
    "not",
    "from",
    "have",
    "by",
    "or",
    "but",
    "will",
    "about",
    "all",
    "next",
    "after",
    "before",
    "call",
    "meeting",
    "week",
    "today",
    "tomorrow",
    "need",
    "ask",
    "send",
    "check",
    "buy",
    "remember",
    "new",
    "old",
    "good",
    "first",
    "last",
    "time",
    "day",
    "year",
    "month",
    "list",
    "note",
    "project",
    "budget",
    "garden",
    "travel",
    "recipe",
    "invoice",
    "birthday",
    "doctor",
    "school",
    "house",
    "car",
    "phone",
    "email",
    "letter",
    "bank",
    "account",
    "payment",
    "order",
    "book",
    "music",
    "film",
    "dinner",
    "lunch",
    "coffee",
    "office",
    "report",
    "review",
    "plan",
    "idea",
    "question",
    "answer",
    "problem",
    "family",
    "friend",
    "children",
    "weekend",
    "holiday",
    "flight",
    "hotel",
    "train",
    "ticket",
    "price",
    "shop",
    "market",
    "kitchen",
    "window",
    "door",
    "paint",
    "roof",
    "water",
    "tree",
    "flowers",
    "seeds",
    "tomatoes",
    "apples",
    "bread",
    "cheese",
    "butter",
    "sugar",
    "flour",
    "oven",
    "minutes",
    "hours",
    "morning",
    "evening",
    "night",
    "Monday",
    "Tuesday",
    "Friday",
    "Saturday",
    "Sunday",
    "January",
    "March",
    "June",
    "October",
    "December",
    "insurance",
    "contract",
    "renewal",
    "tax",
    "receipt",
    "warranty",
    "repair",
    "plumber",
    "electrician",
    "neighbour",
    "street",
    "city",
    "country",
    "river",
    "mountain",
    "beach",
    "camera",
    "photos",
    "album",
    "password",
    "computer",
    "printer",
    "software",
    "update",
    "backup",
    "server",
    "network",
    "colleague",
    "manager",
    "client",
    "supplier",
    "delivery",
    "package",
    "address",
    "number",
    "name",
    "street",
    "museum",
    "concert",
    "theatre",
    "exhibition",
    "library",
    "chapter",
    "author",
    "poem",
    "story",
    "lesson",
    "exam",
    "homework",
    "teacher",
    "course",
    "language",
    "guitar",
    "piano",
    "practice",
    "running",
    "cycling",
    "swimming",
    "football",
    "tennis",
    "match",
    "score",
    "season",
    "weather",
    "rain",
    "snow",
    "sunshine",
    "wind",
    "winter",
    "summer",
    "spring",
    "autumn",
    "quickly",
    "slowly",
    "carefully",
    "probably",
    "really",
    "important",
    "urgent",
    "simple",
    "difficult",
    "expensive",
    "cheap",
    "small",
    "large",
    "early",
    "late",
    "again",
    "maybe",
    "perhaps",
    "together",
    "caf\xE9",
    "na\xEFve",
    "r\xE9sum\xE9",
    "fa\xE7"
    "ade",
    "cr\xE8me",
    "Z\xFCrich",
    "se\xF1or",
    "Gen\xE8ve",
    "pi\xF1"
    "ata",
    "\xE9t\xE9",
};
// Counts entries, not distinct words: "street" stands in the list twice. Words such as "fa\xE7"
// "ade" are split into two literals because a hex escape would swallow the letters a, d and e as
// further digits.
constexpr std::size_t kWordCount = std::size(kWords);

// The size is repeated as a plain 50 where MakeRealisticNotes picks a category, so both have to
// change together.
constexpr std::string_view kCategories[50] = {
    "Work",     "Family",  "Friends",   "Recipes",   "Garden",    "Travel",     "Finance",
    "Health",   "House",   "Car",       "Books",     "Music",     "Films",      "Ideas",
    "Shopping", "School",  "Projects",  "Passwords", "Contacts",  "Birthdays",  "Holidays",
    "Sport",    "Hobbies", "Photos",    "Computer",  "Insurance", "Taxes",      "Bank",
    "Doctor",   "Kids",    "Pets",      "Church",    "Club",      "Neighbours", "Repairs",
    "Quotes",   "Poems",   "Languages", "Courses",   "Jobs",      "Clients",    "Suppliers",
    "Meetings", "Journal", "Dreams",    "Wishes",    "Gifts",     "Events",     "Archive",
    "Misc",
};

constexpr std::string_view kEventNames[] = {"Bday", "Anniversary", "Call", "Dentist", "Renewal"};

// Holds a reference to the caller's generator, which must outlive it; a copy would repeat the same
// numbers in both places.
class NoteWriter {
 public:
  explicit NoteWriter(std::mt19937& random) : m_random(random) {}

  // Gives 0 to n - 1; n must not be zero.
  std::size_t Below(std::size_t n) { return m_random() % n; }

  // Skewed to the front of the list: the square of a uniform pick.
  std::string_view Word() {
    // A u of 0.5 squares to 0.25, so half of the picks fall in the first quarter of the list. The
    // remainder keeps the index in range even if u came out as 1.
    const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
    return kWords[static_cast<std::size_t>(u * u * kWordCount) % kWordCount];
  }

  std::string Sentence() {
    std::string sentence;
    // 5 to 14 words.
    const std::size_t words = 5 + Below(10);
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) sentence += (Below(12) == 0) ? ", " : " ";
      sentence += Word();
    }
    // Only a to z is raised; a sentence that starts with an accented byte stays as it is, since
    // this subtraction suits ASCII letters alone.
    if (sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = sentence[0] - 'a' + 'A';
    sentence += Below(8) == 0 ? "?" : ".";
    return sentence;
  }

  std::string Name() {
    std::string name(Word());
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = name[0] - 'a' + 'A';
    // Below(3) is drawn once, as the loop starts, and gives a name one to three words in all.
    for (std::size_t extra = Below(3); extra > 0; --extra) {
      name += ' ';
      name += Word();
    }
    if (Below(4) == 0) name += " " + std::to_string(1 + Below(2024));
    return name;
  }

  std::string Date() {
    char text[32];
    // Days stop at 28 so that the date exists in every month, February included. Years run from
    // 2009 to 2024.
    std::snprintf(text, sizeof text, "%04zu-%02zu-%02zu %02zu:%02zu:%02zu", 2009 + Below(16),
                  1 + Below(12), 1 + Below(28), Below(24), Below(60), Below(60));
    return text;
  }

  std::string EventLine() {
    char date[16];
    // Month first, then day and year, unlike the stamp from Date; the years run from 1940 to 2024.
    std::snprintf(date, sizeof date, "%02zu-%02zu-%04zu", 1 + Below(12), 1 + Below(28),
                  1940 + Below(85));
    return "Event: " + std::string(kEventNames[Below(std::size(kEventNames))]) + " " + date;
  }

 private:
  std::mt19937& m_random;
};

// Cycles through three spellings: "quokka" for remainder 0, "Quokka" for 1, "QUOKKA" for 2. The
// word must be non-empty and all a to z, as the letters are shifted without a test.
std::string PlantedSpelling(std::string_view word, std::size_t index) {
  std::string spelling(word);
  switch (index % 3) {
    case 1:
      spelling[0] = static_cast<char>(spelling[0] - 'a' + 'A');
      break;
    case 2:
      for (char& c : spelling) c = static_cast<char>(c - 'a' + 'A');
      break;
  }
  return spelling;
}

std::string Text(NoteWriter& writer, std::size_t index) {
  // 90 to 630 characters of sentences, finished by the last one: about 400 on average.
  const std::size_t length = 90 + writer.Below(541);
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += writer.Below(3) == 0 ? "\r\n" : " ";
    text += writer.Sentence();
  }
  for (const PlantedWord& planted : kPlantedWords) {
    // A multiple of 25000 is also one of 1000 and of 100, so such a note gets all three words.
    if (index % planted.every != 0) continue;
    // Inserting a space and the word in front of an existing space keeps it apart from its
    // neighbours; with no space after the random point it goes to the end. The index divided by
    // `every` counts the planted notes, so note 1000 gets "Quokka" and note 2000 "QUOKKA".
    const std::size_t at = text.find(' ', writer.Below(text.size()));
    text.insert(at == std::string::npos ? text.size() : at,
                " " + PlantedSpelling(planted.word, index / planted.every));
  }
  if (index % 10 == 3) text += "\r\n" + writer.EventLine();
  // An index with remainder 7 here ends in 7, so no note has both an event line and a web address.
  if (index % 50 == 7) {
    text += "\r\nhttps://www.example.org/";
    text += writer.Word();
  }
  return text;
}

}  // namespace

NotesTable MakeRealisticNotes(std::size_t notes) {
  std::mt19937 random(17);
  NoteWriter writer(random);
  NotesTable table = NotesTable::Empty();
  // Counting from 1 keeps index 0, a multiple of everything, from getting the planted words. The
  // loop body does not depend on `notes`, so a smaller table equals the start of a larger one.
  for (std::size_t i = 1; i <= notes; ++i) {
    const std::string name = writer.Name();
    // Some categories are far larger than others, as a user's are.
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    // The square favours the front here too: the first category gets about 14% of the notes, the
    // last about 1%.
    const std::string_view category = kCategories[static_cast<std::size_t>(u * u * 50) % 50];
    const std::string date = writer.Date();
    table.Append({name, category, date, "-", "1", Text(writer, i)});
  }
  return table;
}

}  // namespace vellumkit
