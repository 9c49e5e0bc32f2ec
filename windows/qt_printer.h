#pragma once

#include <QFont>
#include <QString>

#include "windows/printer.h"

namespace vellumkit {

// Prints on the system's default printer; a page saved as PDF has the default page size.
class QtPrinter final : public Printer {
 public:
  PrintOutcome PrintFirstPage(std::string_view text, CodePage code_page) override;
  PrintOutcome SaveFirstPageAsPdf(std::string_view text, CodePage code_page,
                                  const QString& path) override;
};

// "Lucida Console" at 11 points, or where it is missing the nearest fixed-pitch face.
QFont PrintFont();

}  // namespace vellumkit
