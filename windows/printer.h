#pragma once

#include <string_view>

namespace vellumkit {

enum class PrintOutcome {
  kPrinted,
  kNoDefaultPrinter,
  kJobNotStarted,  // the default printer is there but would not start a job
};

// The system's printer, behind a seam: the program prints through Qt, tests record the texts.
class Printer {
 public:
  virtual ~Printer() = default;

  // Prints `text` (Windows-1252, lines ending in CR LF) on the default printer, without a
  // dialog, as FirstPageLines lays it out: one page, two empty lines first, one line per CR LF
  // piece in a fixed-pitch font, nothing wrapped, what falls below the page left out.
  virtual PrintOutcome PrintFirstPage(std::string_view text) = 0;
};

}  // namespace vellumkit
