#pragma once

#include <string>
#include <string_view>

namespace vellumkit {

// How a text handed to the desktop's opener may be opened, if at all.
enum class OpenAs {
  kNothing,  // refused, for the reason given
  kAddress,  // a web or mail address
  kFile,     // a file or folder, by its full path
};

enum class Refusal {
  kNone,
  kEmpty,           // nothing was selected: nothing to say
  kNotAnAddress,    // a relative name, a command line, another scheme
  kNothingThere,    // a full path at which there is nothing
  kNotAFile,        // a device, a pipe or a socket
  kProgram,         // a file that may be run
  kLauncher,        // a desktop launcher, which a desktop may run when asked to open it
  kInvalidAddress,  // an address that cannot be written as one (a line break in its host)
};

struct ToOpen {
  OpenAs as = OpenAs::kNothing;
  std::string target;  // what the opener gets: the address, or the file's path
  Refusal refusal = Refusal::kNone;
  bool fields_left_out = false;  // a mail address lost fields that named files
};

// Decides for a selection (UTF-8) what the opener gets. The opener is handed the text as one
// address and never through a shell, so only what it can open unaided and without running
// anything gets through:
// - "http://" or "https://" with more after it, and "www." with more after it as a web
//   address of its own (the scheme in any case);
// - "mailto:" with anything after it, without the header fields that name files;
// - the full path of a folder, or of a regular file that has no execute bit and is no
//   desktop launcher, judged and handed on with every link resolved.
ToOpen WhatToOpen(std::string_view text);

// The status bar's text on a refusal.
std::string_view RefusalText(Refusal refusal);
inline constexpr std::string_view kFileFieldsLeftOut =
    "The fields that name files to attach were left out of the mail";

}  // namespace vellumkit
