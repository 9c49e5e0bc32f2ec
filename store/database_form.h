#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// How many of a file's first bytes FormOfFile looks at.
inline constexpr std::size_t kFormProbeSize = 52;

struct FileForm {
  DatabaseForm form;
  // The file is one of the enciphered `form` whose mark is changed or cut: never plain notes.
  bool damaged_mark = false;
  friend bool operator==(const FileForm&, const FileForm&) = default;
};

// What a file of `size` bytes is by its first bytes (`start`: its first kFormProbeSize bytes,
// or all of a shorter file).
//
// A file that starts with the strong form's nine-byte mark is a strong one, one whose first
// nine bytes differ from that mark in one byte a strong one whose mark is damaged, and a file
// of one to eight bytes that are the mark's start a strong one cut short. A file that starts
// with the classic form's one-byte mark is a classic one. The classic mark is a single byte,
// so any first byte is one change away from it; what tells a classic file whose mark changed
// is the rest: the size of a whole classic file (the mark and whole records) and no line end
// where a plain file this program wrote has one, since such a file starts with its first
// note's name (50 bytes at most) and a line end. A plain file is the rest.
FileForm FormOfFile(std::string_view start, std::uint64_t size);

}  // namespace vellumkit
