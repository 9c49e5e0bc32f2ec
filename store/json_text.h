#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace vellumkit {

// Appends `utf8` as a JSON string, quotes included. Besides the quote and the backslash,
// every control character (C0, DEL and C1) and U+2028 and U+2029 (line ends to JavaScript)
// are escaped, so that a line of JSON holds nothing that could break it or drive a terminal.
// Bytes that are no well-formed UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

// The value of one member of a JSON object.
struct JsonValue {
  enum class Kind { String, Number, True, False, Null, Object, Array };
  Kind kind;
  std::string text;  // a string's characters in UTF-8, a number as written; else empty
};
using JsonMembers = std::vector<std::pair<std::string, JsonValue>>;

// The members of the one JSON object that `text` holds (space around it allowed), in their
// order. Nested objects and arrays are checked and given as their kind alone. The error says
// at which byte the text stops being JSON, and why.
Result<JsonMembers> ParseJsonObject(std::string_view text);

}  // namespace vellumkit
