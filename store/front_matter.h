#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vellumkit {

// The fields of a note that the block of YAML before a Markdown note's text gives, as note
// tools write it:
//
//   ---
//   name: "Plans for May"
//   category: "Work"
//   date: "2012-01-10 10:29:00"
//   ---
//   The text...
struct FrontMatter {
  std::optional<std::string> name, category, date;  // UTF-8
};

// The block for these fields (UTF-8), each a double-quoted YAML string, with LF line ends.
std::string FormatFrontMatter(std::string_view name, std::string_view category,
                              std::string_view date);

// Appends `utf8` as a double-quoted YAML string: the quote, the backslash and every character
// YAML does not print (controls, DEL, C1, the line and paragraph separators, the byte-order
// mark) are escaped.
void AppendYamlString(std::string& out, std::string_view utf8);

// A text file's content split into its front matter and the text after it.
struct FrontMatterSplit {
  FrontMatter fields;
  std::string_view text;  // after the line that closes the block; all of it without a block
};

// A block is there when the content starts with a line "---" and a later line "---" or "..."
// closes it. Of its lines, those of the form "key: value" with the key name, category, date
// or (for a block without name) title are read; every other line is left alone. A value may
// be a double-quoted or single-quoted YAML string or a plain one on its line (a comment after
// " #" dropped); a value of any other kind (a list, a block of lines) is taken as not given.
// The error says which value is no valid YAML string.
Result<FrontMatterSplit> SplitFrontMatter(std::string_view content);

}  // namespace vellumkit
