#pragma once

namespace vellumkit {

// The three forms of a database file: plain text, the classic cipher of the first versions,
// and the strong form (a key derived from the password, the notes enciphered and
// authenticated).
enum class DatabaseForm { Plain, Encrypted, Strong };

// What a save changed of the form its file had: nothing, the one cipher for the other, or an
// older version of the strong form for the current one.
enum class FormChange { None, Cipher, Version };

// Both enciphered forms need a password to be read or written.
constexpr bool IsEncrypted(DatabaseForm form) { return form != DatabaseForm::Plain; }

}  // namespace vellumkit
