#pragma once

#include <string>
#include <string_view>

namespace vellumkit {

// Unicode's rules for the text of a UTF-8 database, from ICU: what a Windows-1252 database
// does with its own byte tables (LowerCase1252), a UTF-8 one does with these.

// The text as it compares without regard to letter case: Unicode's full case folding, in
// NFC. "STRASSE" and "straße" fold alike, and so do a decomposed "é" and a composed one;
// Turkish dotless "ı" stays apart from "i". A byte that starts no well-formed character
// folds to U+FFFD. ASCII text takes a path of its own and folds as fast as bytes.
std::string FoldCaseUtf8(std::string_view utf8);

// The text in NFC, the composed form most keyboards type.
std::string NfcUtf8(std::string_view utf8);

// Whether the character belongs to a word, for the whole-word test: a letter or a digit of
// any script, or a mark that combines with the letter before it.
bool IsUnicodeWordCharacter(char32_t c);

}  // namespace vellumkit
