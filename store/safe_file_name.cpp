/*
 * Turns a note's name into a file name unique within one folder. Take has SafeStem clean and
 * shorten the name, appends a number if needed and the extension, then tries the result against
 * m_taken by its folded case, counting up until one is new. Since m_taken remembers each name
 * given, one FolderNames has to serve the whole folder, and the order of calls decides who gets
 * the plain name.
 */
#include "store/safe_file_name.h"

#include <algorithm>

#include "base/utf8.h"

namespace vellumkit {

namespace {

bool Forbidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
         std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
}

char32_t FoldedCase(char32_t c) {
  // ASCII and Latin-1 capitals have their small letter 0x20 higher; U+00D7 is the multiplication
  // sign and has none. Other letters are compared as they are.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

std::string FoldedCase(std::string_view utf8) {
  std::string folded;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, i);
    if (c) AppendUtf8(folded, FoldedCase(c->code_point));
    i += c ? c->length : 1;
  }
  return folded;
}

bool IsDeviceName(std::string_view name) {
  // Only what stands before the first dot counts, without blanks at its end: "con .tar.gz" is
  // compared as "CON".
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

void TrimEnd(std::string& name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// The name with its characters made safe, cut to at most `limit` bytes.
std::string SafeStem(std::string_view name, std::size_t limit) {
  std::string safe;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = DecodeUtf8At(name, i);
    if (!c || Forbidden(c->code_point)) {
      safe += '_';
    } else {
      safe.append(name.substr(i, c->length));
    }
    i += c ? c->length : 1;
  }
  const std::size_t first = safe.find_first_not_of(' ');
  safe.erase(0, first == std::string::npos ? safe.size() : first);
  // Trimming comes before the leading dots are replaced, so ".." ends up empty and becomes
  // "Untitled", not "__".
  TrimEnd(safe);
  for (std::size_t i = 0; i < safe.size() && safe[i] == '.'; ++i) safe[i] = '_';
  if (safe.empty()) safe = "Untitled";
  // Windows keeps the device's name with any extension after it, so "_" goes before the dot.
  if (IsDeviceName(safe)) safe.insert(std::min(safe.find('.'), safe.size()), 1, '_');
  if (safe.size() > limit) {
    // safe[cut] is the first byte dropped. While it continues a character, the cut moves back to
    // that character's first byte, so no half character stays.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    // The cut may have bared a blank or a dot at the end.
    TrimEnd(safe);
    if (safe.empty()) safe.assign(1, '_');
  }
  return safe;
}

}  // namespace

std::string FolderNames::Take(std::string_view name, std::string_view extension) {
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : " (" + std::to_string(number) + ")";
    // The stem is cut anew for each number: with ".md" it may take 197 bytes, with " (2)" as well
    // only 193.
    std::string candidate =
        SafeStem(name, kMaxFileNameBytes - extension.size() - suffix.size()) + suffix;
    candidate += extension;
    if (m_taken.insert(FoldedCase(candidate)).second) return candidate;
  }
}

}  // namespace vellumkit
