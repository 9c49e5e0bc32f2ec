#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows/printer.h"

namespace vellumkit::testing {

// A printer that prints nothing: it answers with `outcome` and records each text printed.
class ScriptedPrinter final : public Printer {
 public:
  PrintOutcome PrintFirstPage(std::string_view text) override {
    if (outcome == PrintOutcome::kPrinted) m_printed.emplace_back(text);
    return outcome;
  }

  PrintOutcome outcome = PrintOutcome::kPrinted;
  const std::vector<std::string>& printed() const { return m_printed; }

 private:
  std::vector<std::string> m_printed;
};

}  // namespace vellumkit::testing
