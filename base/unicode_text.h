#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellumkit {

// Unicode's rules for the text of a UTF-8 database, from ICU: what a Windows-1252 database
// does with its own byte tables (LowerCase1252), a UTF-8 one does with these.

// The text as it compares without regard to letter case: Unicode's full case folding, in
// NFC. "STRASSE" and "straße" fold alike, and so do a decomposed "é" and a composed one;
// Turkish dotless "ı" stays apart from "i". A byte that starts no well-formed character
// folds to U+FFFD. ASCII text takes a path of its own and folds as fast as bytes.
std::string FoldCaseUtf8(std::string_view utf8);

// Appends the fold of one character, as FoldCaseUtf8 folds it on its own.
void AppendFoldedCharacter(std::string& out, char32_t c);
// Whether the character folds on its own: text whose every character does folds, as a
// whole, to its characters' folds one after another. A character that combines with the one
// before it (an accent typed apart) does not.
bool FoldsOnItsOwn(char32_t c);
// The characters whose fold starts with `folded` (itself a folded character), and those
// whose decomposition starts with one of them: where a text may hold a term that starts
// with it. "s" gives s, S, ſ (U+017F), ß and the ligatures that fold to "s..."; "é" gives é,
// É, e and E.
const std::vector<char32_t>& CharactersFoldingTo(char32_t folded);

// The text in NFC, the composed form most keyboards type.
std::string NfcUtf8(std::string_view utf8);

// Whether the character belongs to a word, for the whole-word test: a letter or a digit of
// any script, or a mark that combines with the letter before it.
bool IsUnicodeWordCharacter(char32_t c);

}  // namespace vellumkit
