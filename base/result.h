#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vellumkit {

enum class ErrorKind {
  NotFound,             // the file does not exist
  ReadFailed,           // the file exists but cannot be opened or read
  WriteFailed,          // the new file could not be written whole; the old one is untouched
  TooLarge,             // far larger than any database
  Damaged,              // too short to hold the placeholder, or (strong form) not whole
  WrongPassword,        // the password does not fit (classic cipher: by the records' shape)
  PlainFormCannotHold,  // a note would be split or shifted by the next plain load
  NotRegularFile,       // a folder, FIFO, device or link to nothing stands at the path
  ReadOnly,             // the file may not be written by this user; it was left as it was
  OutOfMemory,          // the table does not fit into memory; nothing was changed
  DeviceUnavailable,    // the printer a step needs is missing or refuses the job
  NotADatabase,         // a plain file whose lines do not fit the fields of a note
  CodePageCannotHold,   // notes would not fit their fields in another code page, or hold a
                        // character it has not; nothing was converted
};

struct Error {
  ErrorKind kind;
  std::string message;
  int system_error = 0;  // the errno behind a failed read or write, when there is one
};

// Either a value or the error that prevented it.
template <typename T>
class Result {
 public:
  Result(T value) : m_state(std::move(value)) {}
  Result(Error error) : m_state(std::move(error)) {}

  bool Ok() const { return std::holds_alternative<T>(m_state); }
  explicit operator bool() const { return Ok(); }
  T& Value() { return std::get<T>(m_state); }
  const T& Value() const { return std::get<T>(m_state); }
  const Error& GetError() const { return std::get<Error>(m_state); }

 private:
  std::variant<T, Error> m_state;
};

struct Done {};
using Status = Result<Done>;

inline Status Success() { return Done{}; }

}  // namespace vellumkit
