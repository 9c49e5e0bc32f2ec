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

// The characters that may make a text hold the folded character `folded` otherwise than as
// one of its forms of its own length (CharactersFoldingTo): those whose fold holds it but
// that do not fold to one character of their own length ("ß" for "s", "ﬁ" for "i", the
// Kelvin sign for "k"), and the marks that a letter folding to it is written with when it is
// written as its parts (the acute accent for "é"). Where a text holds none of them, the
// character stands in it only as one of its forms.
const std::vector<char32_t>& OtherFormsOf(char32_t folded);

// Whether a text holds the folded character `folded` only as a character of its own, of the
// same length in UTF-8, among CharactersFoldingTo(folded): it has no decomposition, combines
// with nothing before it and stands in no fold of several characters after its first, nor
// starts one. Then a search can look for it in a text's bytes as they lie.
bool StandsAloneInText(char32_t folded);

// The same for text compared in NFC alone, where letter case counts: the character has no
// decomposition, combines with nothing before it and is no other character's NFC.
bool StandsAloneInNfc(char32_t c);

// The fold of one character as FoldCaseUtf8 folds it on its own, valid until the next call
// on the same thread.
std::string_view FoldedCharacter(char32_t c);

// Whether a character folds on its own to one character of its own length in UTF-8: text of
// such characters only folds byte for byte into place, so that a search can compare it where
// it lies. Letters of Latin, Greek, Cyrillic and most scripts are; "ß", ligatures, the
// Kelvin sign and combining marks are not.
bool IsSimpleCharacter(char32_t c);
// Whether a character has a canonical decomposition: a text may then hold it as its parts.
bool HasDecomposition(char32_t c);

// The text in NFC, the composed form most keyboards type.
std::string NfcUtf8(std::string_view utf8);

// Whether the character belongs to a word, for the whole-word test: a letter or a digit of
// any script, or a mark that combines with the letter before it.
bool IsUnicodeWordCharacter(char32_t c);

}  // namespace vellumkit
