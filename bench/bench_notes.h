#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "store/notes_table.h"

namespace vellumkit {

// The sizes every benchmark measures: the large sample's size, a big and a very big database.
inline constexpr std::array<std::size_t, 3> kBenchNoteCounts = {1001, 10000, 100000};

// A word that the generator puts into one note in `every` (the notes whose index is a
// multiple of it), once, in varying letter case, and nowhere else.
struct PlantedWord {
  std::string_view word;
  std::size_t every;
};
inline constexpr std::array<PlantedWord, 3> kPlantedWords = {{
    {"zeppelin", 25000},  // four notes in 100,000
    {"quokka", 1000},
    {"marzipan", 100},
}};

// Notes as a user's database holds them: names of a few words, 50 categories of uneven
// size, date stamps over fifteen years, texts of sentences over lines of a few hundred
// characters (about 400 on average, some with accented letters), one note in ten with an
// "Event:" line, one in fifty with a web address, and the planted words. The same `notes`
// give the same table on every run.
NotesTable MakeRealisticNotes(std::size_t notes);

}  // namespace vellumkit
