#include "search/search_engine.h"

#include <string.h>

#include "base/windows1252.h"
#include "search/search_texts.h"

namespace vellumkit {

namespace {

// Replaces every " and " (in any letter case) by one blank; true when there was one.
bool TakeOutConnective(std::string& term, std::string_view connective) {
  const std::string lower = LowerCase1252(term);
  if (lower.find(connective) == std::string::npos) return false;
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = lower.find(connective); at != std::string::npos;
       at = lower.find(connective, from)) {
    result.append(term, from, at - from);
    result += ' ';
    from = at + connective.size();
  }
  result.append(term, from);
  term = std::move(result);
  return true;
}

std::vector<std::string> SplitAtBlanks(std::string_view term) {
  std::vector<std::string> terms;
  for (std::size_t at = 0; at < term.size();) {
    const std::size_t start = term.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(term.find(' ', start), term.size());
    terms.emplace_back(term.substr(start, end - start));
    at = end;
  }
  if (terms.empty()) terms.emplace_back();  // nothing but blanks: one empty term
  return terms;
}

}  // namespace

WordCharacters::WordCharacters(std::string_view characters) {
  for (char c : characters) m_in_word[static_cast<unsigned char>(c)] = true;
}

SearchQuery PrepareQuery(std::string_view term, const SearchOptions& options) {
  std::string q = options.case_sensitive ? std::string(term) : LowerCase1252(term);
  int mode = options.mode;
  if (options.allow_and_or) {
    if (TakeOutConnective(q, " and ")) mode = 2;
    if (TakeOutConnective(q, " or ")) mode = 1;
  }
  if (mode == 3) return {mode, {std::move(q)}};
  return {mode, SplitAtBlanks(q)};
}

std::size_t INSTRW(std::string_view text, std::string_view term, bool whole_words,
                   const WordCharacters& word_characters) {
  if (term.empty()) return text.empty() ? 0 : 1;
  for (std::size_t at = text.find(term); at != std::string_view::npos;
       at = text.find(term, at + term.size())) {
    if (!whole_words) return at + 1;
    const bool left = at == 0 || !word_characters.Contains(text[at - 1]);
    const std::size_t after = at + term.size();
    const bool right = after == text.size() || !word_characters.Contains(text[after]);
    if (left && right) return at + 1;
  }
  return 0;
}

bool NoteMatches(std::string_view record_text, const SearchQuery& query, bool whole_words,
                 const WordCharacters& word_characters) {
  const auto found = [&](const std::string& term) {
    return INSTRW(record_text, term, whole_words, word_characters) != 0;
  };
  switch (query.mode) {
    case 3:
    case 2:
      for (const std::string& term : query.terms) {
        if (!found(term)) return false;
      }
      return true;
    case 1:
      for (const std::string& term : query.terms) {
        if (found(term)) return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

// The next occurrence of `term` in `text` at or after `from`: glibc's memmem is far faster
// over a long text than a search by first character.
std::size_t FindIn(std::string_view text, std::string_view term, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* found = ::memmem(text.data() + from, text.size() - from, term.data(), term.size());
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
               : std::string_view::npos;
}

// Which notes hold `term` as INSTRW accepts it: one pass over all the texts, starting over
// at each note that a match would leave.
std::vector<bool> NotesHolding(const SearchTexts& texts, std::string_view term, bool whole_words,
                               const WordCharacters& word_characters) {
  const std::size_t notes = texts.starts.size() - 1;
  std::vector<bool> holding(notes, term.empty());
  if (term.empty()) return holding;  // found in every text, none of which is empty
  const std::string_view all(texts.buffer);
  std::size_t note = 0;
  for (std::size_t at = FindIn(all, term, 0); at != std::string_view::npos;) {
    while (texts.starts[note + 1] <= at) ++note;
    const std::size_t start = texts.starts[note];
    const std::size_t end = texts.starts[note + 1] - 1;  // the separator
    const std::size_t after = at + term.size();
    if (after > end) {
      at = FindIn(all, term, end + 1);
      continue;
    }
    const bool left = at == start || !word_characters.Contains(all[at - 1]);
    const bool right = after == end || !word_characters.Contains(all[after]);
    if (whole_words && !(left && right)) {
      at = FindIn(all, term, after);
      continue;
    }
    holding[note] = true;
    at = FindIn(all, term, end + 1);
  }
  return holding;
}

}  // namespace

std::size_t MarkMatchingNotes(NotesTable& table, const SearchQuery& query,
                              const SearchOptions& options, const WordCharacters& word_characters,
                              const SearchTexts* texts) {
  SearchTexts own;
  if (!texts) {
    own = BuildSearchTexts(table, !options.case_sensitive);
    texts = &own;
  }
  const std::size_t notes = table.UpperBound();
  // Mode 3 and mode 2 want every term, mode 1 any; other modes match nothing.
  const bool all_terms = query.mode == 3 || query.mode == 2;
  std::vector<bool> match(notes, all_terms);
  if (query.mode == 1 || all_terms) {
    for (const std::string& term : query.terms) {
      const std::vector<bool> holding =
          NotesHolding(*texts, term, options.whole_words, word_characters);
      for (std::size_t i = 0; i < notes; ++i) {
        match[i] = all_terms ? match[i] && holding[i] : match[i] || holding[i];
      }
    }
  } else {
    match.assign(notes, false);
  }
  std::size_t in_view = 0;
  for (std::size_t i = 0; i < notes; ++i) {
    table.SetInView(i + 1, match[i]);
    in_view += match[i];
  }
  return in_view;
}

}  // namespace vellumkit
