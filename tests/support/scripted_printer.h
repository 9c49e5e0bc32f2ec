#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "windows/printer.h"

namespace vellumkit::testing {

// A printer that prints nothing: it answers with `outcome` and records each text printed,
// as the bytes it was given and in UTF-8.
class ScriptedPrinter final : public Printer {
 public:
  PrintOutcome PrintFirstPage(std::string_view text, CodePage code_page) override {
    if (outcome == PrintOutcome::kPrinted) {
      m_printed.emplace_back(text);
      m_printed_utf8.push_back(DatabaseTextToUtf8(text, code_page));
    }
    return outcome;
  }

  // Records the page with the file it went to.
  PrintOutcome SaveFirstPageAsPdf(std::string_view text, CodePage, const QString& path) override {
    if (pdf_outcome == PrintOutcome::kPrinted) m_saved.emplace_back(text, path);
    return pdf_outcome;
  }

  PrintOutcome outcome = PrintOutcome::kPrinted;
  PrintOutcome pdf_outcome = PrintOutcome::kPrinted;
  const std::vector<std::pair<std::string, QString>>& savedAsPdf() const { return m_saved; }
  const std::vector<std::string>& printed() const { return m_printed; }
  const std::vector<std::string>& printed_utf8() const { return m_printed_utf8; }

 private:
  std::vector<std::string> m_printed;
  std::vector<std::string> m_printed_utf8;
  std::vector<std::pair<std::string, QString>> m_saved;
};

}  // namespace vellumkit::testing
