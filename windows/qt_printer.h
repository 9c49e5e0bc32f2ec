#pragma once

#include <QFont>
#include <QString>
#include <utility>

#include "windows/printer.h"

namespace vellumkit {

class QtPrinter final : public Printer {
 public:
  // Prints on the system's default printer.
  QtPrinter() = default;
  // Prints into the PDF file `pdf_path` instead, on a page of the default size.
  explicit QtPrinter(QString pdf_path) : m_pdf_path(std::move(pdf_path)) {}

  PrintOutcome PrintFirstPage(std::string_view text, CodePage code_page) override;

 private:
  QString m_pdf_path;
};

// "Lucida Console" at 11 points, or where it is missing the nearest fixed-pitch face.
QFont PrintFont();

}  // namespace vellumkit
