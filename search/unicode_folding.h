#pragma once

#include "base/code_page.h"
#include "search/case_folding.h"

namespace vellumkit {

// UTF-8 text compared as Unicode folds it: full case folding and NFC (FoldCaseUtf8), so that
// "STRASSE" finds "straße" and a decomposed "é" a composed one. Its case-sensitive form
// compares the texts in NFC alone. For whole words, an ASCII character belongs to a word
// when the word characters list it, any other when it is a letter, a digit or a combining
// mark (IsUnicodeWordCharacter).
//
// A note that is all ASCII is searched byte for byte where it lies, as Windows-1252 is; so is
// every note for a term whose characters each stand in a text only as forms of their own
// length (Cyrillic, Greek and most letters). Only a note beyond ASCII, for a term that
// holds another character, is folded into a copy to be searched. An ASCII term is looked for
// in one pass over a note's fields, which finds the term and the first bytes of its letters'
// other forms together (FindFoldedOrStop): only where one of those stands before it, or a
// combining mark right after it, is the note folded.
const CaseFolding& Utf8CaseFolding();

// The folding of a database's code page.
const CaseFolding& CaseFoldingOf(CodePage code_page);

}  // namespace vellumkit
