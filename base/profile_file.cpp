#include "base/profile_file.h"

#include <algorithm>

namespace vellumkit {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a "[Name]" header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  return TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
}

bool IsComment(std::string_view line) {
  line = TrimBlanks(line);
  return !line.empty() && line.front() == ';';
}

std::string_view KeyOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || IsComment(line)) return {};
  return TrimBlanks(line.substr(0, equals));
}

}  // namespace

ProfileFile::ProfileFile(std::string_view content) {
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  while (!content.empty()) {
    const auto end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // Any CR before the LF belongs to the line end: a CR kept would come back as one line
    // end less after the next write, and so change the file a little at every save.
    while (line.ends_with('\r')) line.remove_suffix(1);
    m_lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
}

std::optional<ProfileFile::SectionLines> ProfileFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const auto name = HeaderName(m_lines[i]);
    if (!name || !EqualIgnoringCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < m_lines.size() && !HeaderName(m_lines[end])) ++end;
    return SectionLines{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileFile::FindKey(const SectionLines& lines,
                                                std::string_view key) const {
  for (std::size_t i = lines.header + 1; i < lines.end; ++i) {
    const std::string_view found = KeyOf(m_lines[i]);
    if (!found.empty() && EqualIgnoringCase(found, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
  const auto lines = FindSection(section);
  if (!lines) return std::nullopt;
  const auto at = FindKey(*lines, key);
  if (!at) return std::nullopt;
  const std::string_view line = m_lines[*at];
  std::string_view value = TrimBlanks(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  auto lines = FindSection(section);
  if (!lines) {
    if (!m_lines.empty() && !TrimBlanks(m_lines.back()).empty()) m_lines.emplace_back();
    m_lines.push_back(std::string(1, '[').append(section).append(1, ']'));
    m_lines.push_back(std::move(line));
    return;
  }
  if (const auto at = FindKey(*lines, key)) {
    m_lines[*at] = std::move(line);
    return;
  }
  // After the section's last non-blank line, so blank lines between sections stay between.
  std::size_t insert_at = lines->end;
  while (insert_at > lines->header + 1 && TrimBlanks(m_lines[insert_at - 1]).empty()) {
    --insert_at;
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(line));
}

std::string ProfileFile::Content() const {
  std::string content;
  // A first line that begins with the bytes of a byte-order mark would lose them to the next
  // read, which takes them for one: a mark of its own keeps them.
  if (!m_lines.empty() && m_lines.front().starts_with(kByteOrderMark)) content = kByteOrderMark;
  for (const std::string& line : m_lines) {
    content += line;
    content += '\n';
  }
  return content;
}

}  // namespace vellumkit
