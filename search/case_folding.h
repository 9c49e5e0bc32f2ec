#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "search/search_text.h"

namespace vellumkit {

class WordCharacters;

// One search term made ready to be found in searchable texts, comparing them as a folding
// sees them: the text's bytes are folded as they are compared, where they lie.
class TermFinder {
 public:
  virtual ~TermFinder() = default;

  // Where an occurrence starts and ends in the text's bytes.
  struct Occurrence {
    std::size_t start;
    std::size_t end;
  };
  // Whether a note whose stored fields are `fields`, one after another (NotesTable::Bytes),
  // may hold the term in its searchable text: false only when it cannot, so that a search
  // looks no closer at that note. Reads the fields in one pass, as they lie.
  virtual bool MayHold(std::string_view fields) const = 0;
  // The first occurrence that starts at or after byte `from`. An empty term stands at the
  // start of a text that is not empty, and nowhere else.
  virtual std::optional<Occurrence> Find(const SearchText& text, std::size_t from) const = 0;
  // Whether the character that ends right before byte `at`, and the one that starts at it,
  // folded, is one of `words`.
  virtual bool WordBefore(const SearchText& text, std::size_t at,
                          const WordCharacters& words) const = 0;
  virtual bool WordAt(const SearchText& text, std::size_t at,
                      const WordCharacters& words) const = 0;
};

// How the notes of a database compare without regard to letter case: each code page has its
// own folding, which prepares terms to be found in the notes' own bytes.
class CaseFolding {
 public:
  virtual ~CaseFolding() = default;
  // `term` folded and made ready; the finder lives on its own.
  virtual std::unique_ptr<TermFinder> Prepare(std::string_view term) const = 0;
  // `term` as the folding compares it.
  virtual std::string Fold(std::string_view term) const = 0;
  // How the same notes compare when letter case counts.
  virtual const CaseFolding& CaseSensitive() const = 0;
};

// Letters match only in their case: the bytes compare as they are.
const CaseFolding& ExactCase();
// Windows-1252 folded to lower case (LowerCase1252), byte for byte.
const CaseFolding& Windows1252CaseFolding();

// A folding that maps each byte to one byte through `map`: what the foldings of both code
// pages use for text that allows it.
std::unique_ptr<TermFinder> ByteTermFinderOf(std::string_view term,
                                             const std::array<unsigned char, 256>& map);

}  // namespace vellumkit
