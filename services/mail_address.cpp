#include "services/mail_address.h"

#include <locale>
#include <regex>

#include "store/note_record.h"

namespace vellumkit {

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool InLocalPart(char c) {
  return IsAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == '/' || c == '+' || c == '-';
}
bool InDomainPart(char c) { return IsAsciiLetterOrDigit(c) || c == '.' || c == '-'; }

const std::regex& AddressPattern() {
  static const std::regex pattern = [] {
    std::regex re;
    // The classic locale keeps letters above 127 out of the ranges, whatever the program's.
    re.imbue(std::locale::classic());
    re.assign("([a-z0-9._/+-]+)(@[a-z0-9.-]+)", std::regex::icase);
    return re;
  }();
  return pattern;
}

}  // namespace

std::optional<std::string> FindEmailAddress(std::string_view text) {
  // Any match ends its first part right at an "@", so the leftmost one lies in the stretch
  // around the first "@" that has address characters on both sides. The pattern only sees
  // such stretches: searched over a long run of letters from every position, std::regex takes
  // quadratic time, and it recurses once per matched character.
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    std::size_t start = at;
    while (start > 0 && InLocalPart(text[start - 1])) --start;
    std::size_t end = at + 1;
    while (end < text.size() && InDomainPart(text[end])) ++end;
    if (start == at || end == at + 1 || end - start > NoteRecord::kTextWidth) continue;
    std::cmatch match;
    if (std::regex_search(text.data() + start, text.data() + end, match, AddressPattern())) {
      return match.str(0);
    }
  }
  return std::nullopt;
}

std::string MailtoAddress(std::string_view to) { return "mailto:" + std::string(to); }

}  // namespace vellumkit
