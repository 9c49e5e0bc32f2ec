#pragma once

#include <string_view>

namespace vellumkit {

// How a text handed to the desktop's opener may be opened, if at all.
enum class OpenAs {
  kNothing,  // anything else: a relative name, a command line, another scheme
  kAddress,  // "http://" or "https://" with more after it, or "mailto:" with anything after it
  kFile,     // an absolute path of an existing file or folder
};

// Decides for a selection (UTF-8) what the opener gets. The opener is handed the text as one
// address and never through a shell, so only what it can open unaided gets through: web and
// mail addresses (scheme in any case), and files the user can see by their full path.
OpenAs WhatToOpen(std::string_view text);

}  // namespace vellumkit
