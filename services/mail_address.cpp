#include "services/mail_address.h"

#include <algorithm>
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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with each %XX written as its byte.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (text[i] == '%' && high >= 0 && low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Whether the header field `field` ("name=value") names a file, as a mail program reads its
// name: decoded (again and again, should one decode twice), up to a NUL, without the blanks
// around it, in any letter case.
bool NamesAFile(std::string_view field) {
  std::string name(field.substr(0, field.find('=')));
  for (std::string decoded = PercentDecoded(name); decoded != name;
       decoded = PercentDecoded(name)) {
    name = decoded;
  }
  name.resize(std::min(name.size(), name.find('\0')));
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!name.empty() && blank(name.back())) name.pop_back();
  const auto start = std::find_if_not(name.begin(), name.end(), blank);
  name.erase(name.begin(), start);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name == "attach" || name == "attachment" || name == "insert";
}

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

std::string WithoutFileFields(std::string_view mailto) {
  // Mail programs take the fields from the first "?" on, split at each "&", and know no
  // fragment: a "#" is one more character of a field to them.
  const std::size_t fields_at = mailto.find('?');
  std::string kept(mailto.substr(0, fields_at));
  if (fields_at == std::string_view::npos) return kept;
  std::string_view fields = mailto.substr(fields_at + 1);
  char separator = '?';
  for (bool more = true; more;) {
    const std::size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    if (!NamesAFile(field)) {
      kept += separator;
      kept += field;
      separator = '&';
    }
    more = end != std::string_view::npos;
    if (more) fields.remove_prefix(end + 1);
  }
  return kept;
}

}  // namespace vellumkit
