/*
 * Turns a typed search term into a query and marks each note of the table as in view or out of it.
 * PrepareQuery folds the term and settles the mode; MarkMatchingNotes then tests every note,
 * calling INSTRW only for those a cheaper first pass leaves. Both need the same options and
 * folding, or terms and finders would compare by different rules. The mode that counts is the
 * query's, as a connective can override the one in the options.
 */
#include "search/search_engine.h"

#include <algorithm>
#include <memory>

#include "base/windows1252.h"

namespace vellumkit {

namespace {

// Replaces every " and " (in any letter case) by one blank; true when there was one.
bool TakeOutConnective(std::string& term, std::string_view connective) {
  // Places found in the lowered copy are used to cut `term`, so both must have the same length.
  // The search resumes past the connective's closing blank: "a and and b" becomes "a and b".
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
  // With no term at all, mode 1 could match no note.
  if (terms.empty()) terms.emplace_back();  // nothing but blanks: one empty term
  return terms;
}

}  // namespace

WordCharacters::WordCharacters(std::string_view characters) {
  for (char c : characters) m_in_word[static_cast<unsigned char>(c)] = true;
}

SearchQuery PrepareQuery(std::string_view term, const SearchOptions& options,
                         const CaseFolding& folding) {
  std::string q = options.case_sensitive ? folding.CaseSensitive().Fold(term) : folding.Fold(term);
  int mode = options.mode;
  if (options.allow_and_or) {
    if (TakeOutConnective(q, " and ")) mode = 2;
    // Runs second, so " or " wins where both stand: "tea and milk or rum" gives mode 1 with the
    // terms tea, milk and rum.
    if (TakeOutConnective(q, " or ")) mode = 1;
  }
  if (mode == 3) return {mode, {std::move(q)}};
  return {mode, SplitAtBlanks(q)};
}

std::size_t INSTRW(const SearchText& text, const TermFinder& term, bool whole_words,
                   const WordCharacters& word_characters) {
  // With whole words and the default word characters, "cat" in "concat cat" fails at byte 3
  // because "n" precedes it; the search resumes at byte 6, finds byte 7 and returns 8.
  for (auto found = term.Find(text, 0); found; found = term.Find(text, found->end)) {
    if (!whole_words || found->start == found->end) return found->start + 1;
    const bool left = found->start == 0 || !term.WordBefore(text, found->start, word_characters);
    const bool right = found->end == text.size() || !term.WordAt(text, found->end, word_characters);
    if (left && right) return found->start + 1;
  }
  return 0;
}

std::size_t MarkMatchingNotes(NotesTable& table, const SearchQuery& query,
                              const SearchOptions& options, const WordCharacters& word_characters,
                              const CaseFolding& folding) {
  const CaseFolding& comparing = options.case_sensitive ? folding.CaseSensitive() : folding;
  std::vector<std::unique_ptr<TermFinder>> terms;
  for (const std::string& term : query.terms) terms.push_back(comparing.Prepare(term));
  // Mode 3 and mode 2 want every term, mode 1 any; other modes match nothing.
  const bool all_terms = query.mode == 3 || query.mode == 2;
  const bool any_term = query.mode == 1;
  std::vector<char> may_hold(terms.size());
  std::size_t in_view = 0;
  for (std::size_t i = 1; i <= table.UpperBound(); ++i) {
    table.Prefetch(i + 3);
    // A first pass over the note's fields as they lie rules out the terms it cannot hold;
    // the searchable text is put together only for a note that may still match.
    std::size_t may = 0;
    for (std::size_t t = 0; t < terms.size(); ++t) {
      // When every term is wanted, `may` falls behind `t` at the first term ruled out, and the
      // later ones are skipped unasked.
      may_hold[t] = (all_terms && t > may) ? 0 : terms[t]->MayHold(table.Bytes(i));
      may += may_hold[t] != 0;
    }
    bool match = false;
    if ((all_terms && may == terms.size()) || (any_term && may > 0)) {
      const SearchText text = RecordText(table, i, " ");
      const auto found = [&](std::size_t t) {
        return may_hold[t] && INSTRW(text, *terms[t], options.whole_words, word_characters) != 0;
      };
      match = all_terms;
      // `match` starts as the answer that stands if nothing contradicts it: the first miss ends
      // the loop when all terms are wanted, the first hit when any will do.
      for (std::size_t t = 0; t < terms.size() && match == all_terms; ++t) {
        match = found(t);
      }
    }
    table.SetInView(i, match);
    in_view += match;
  }
  return in_view;
}

}  // namespace vellumkit
