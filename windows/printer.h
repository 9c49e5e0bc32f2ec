#pragma once

#include <QString>
#include <string_view>

#include "base/code_page.h"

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

  // Prints `text` (in `code_page`, lines ending in CR LF) on the default printer, without a
  // dialog, as FirstPageLines lays it out: one page, two empty lines first, one line per CR LF
  // piece in a fixed-pitch font (and the fonts the system has for the scripts it lacks),
  // nothing wrapped, what falls below the page left out. A right-to-left line stands at the
  // right margin, as the editor shows it.
  virtual PrintOutcome PrintFirstPage(std::string_view text, CodePage code_page) = 0;
  // The same page as PrintFirstPage makes, written as the PDF file `path` instead, for a desktop
  // with no printer. kJobNotStarted when the file cannot be written.
  virtual PrintOutcome SaveFirstPageAsPdf(std::string_view text, CodePage code_page,
                                          const QString& path) = 0;
};

}  // namespace vellumkit
