#include "base/app_settings.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>

#include "base/atomic_file.h"
#include "base/profile_file.h"
#include "base/regular_file.h"

namespace vellumkit {

namespace {

constexpr std::string_view kSection = "All";
// Text values are cut to this many characters; paths are not.
constexpr std::size_t kMaxTextLength = 259;
constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;
constexpr std::size_t kMaxSettingsFileSize = 16u << 20;

// The first `limit` characters of UTF-8 text, never splitting a character.
std::string CutCharacters(std::string text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && characters++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// A profile value is one line: a line break would end it early and start a bogus key.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// A value as the file holds it: the reader drops blanks around a value and one pair of
// quotes around it, so a value that has either is put in quotes to come back whole.
std::string Quoted(std::string value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const bool edge_blanks = !value.empty() && (blank(value.front()) || blank(value.back()));
  const bool in_quotes = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                         value.back() == value.front();
  return edge_blanks || in_quotes ? '"' + value + '"' : value;
}

struct Reader {
  const ProfileFile& file;
  // A lone CR inside a line is no line break for the file, but would be one for the writer.
  void Text(std::string_view key, std::string& value) const {
    if (auto found = file.Get(kSection, key))
      value = OneLine(CutCharacters(*found, kMaxTextLength));
  }
  // A path is never cut or changed: another path would name another file. One longer than
  // the system allows, or holding a CR, cannot be kept in the file and reads as absent.
  void Path(std::string_view key, std::string& value) const {
    auto found = file.Get(kSection, key);
    if (found && found->size() <= kMaxPathBytes && found->find('\r') == std::string::npos) {
      value = *found;
    }
  }
  void Number(std::string_view key, int& value) const {
    if (auto found = file.Get(kSection, key)) value = ParseProfileNumber(*found);
  }
};

struct Writer {
  ProfileFile& file;
  void Text(std::string_view key, const std::string& value) const {
    file.Set(kSection, key, Quoted(OneLine(value)));
  }
  void Path(std::string_view key, const std::string& value) const { Text(key, value); }
  void Number(std::string_view key, int value) const {
    file.Set(kSection, key, FormatProfileNumber(value));
  }
};

// Visits every key after the four of the window's placement, in the file's order.
template <typename Visitor, typename Settings>
void VisitKeys(const Visitor& visit, Settings& s) {
  visit.Path("FileName", s.FileName);
  visit.Text("FontName", s.FontName);
  visit.Text("SearchTerm", s.SearchTerm);
  visit.Text("ValidWordCharacters", s.ValidWordCharacters);
  for (std::size_t i = 0; i < s.FileMRU.size(); ++i) {
    visit.Path("FileMRU" + std::to_string(i + 1), s.FileMRU[i]);
  }
  for (std::size_t i = 0; i < s.TermMRU.size(); ++i) {
    visit.Text("TermMRU" + std::to_string(i + 1), s.TermMRU[i]);
  }
  visit.Number("FontSize", s.FontSize);
  visit.Number("FontAttr", s.FontAttr);
  visit.Number("LastSel", s.LastSel);
  visit.Number("ConfirmDelete", s.ConfirmDelete);
  visit.Number("AutoSave", s.AutoSave);
  visit.Number("FileInTitle", s.FileInTitle);
  visit.Number("SaveEncrypted", s.SaveEncrypted);
  visit.Number("OnTop", s.OnTop);
  visit.Number("AutoCheckEvents", s.AutoCheckEvents);
  visit.Number("AutoPosition", s.AutoPosition);
  visit.Number("Case Sensitive", s.CaseSensitive);
  visit.Number("SearchMode", s.SearchMode);
  visit.Number("WholeWords", s.WholeWords);
  visit.Number("AllowANDOR", s.AllowANDOR);
  visit.Number("EqualSize", s.EqualSize);
  visit.Number("WideControls", s.WideControls);
  visit.Number("FirstDX", s.FirstDX);
  visit.Number("FirstDY", s.FirstDY);
  visit.Number("SortDirection", s.SortDirection);
  visit.Number("wCol1", s.wCol1);
  visit.Number("wCol2", s.wCol2);
  visit.Number("wCol3", s.wCol3);
  visit.Number("StrongEncryption", s.StrongEncryption);
  visit.Number("Maximized", s.Maximized);
}

template <typename Visitor, typename Settings>
void VisitPlacement(const Visitor& visit, Settings& s) {
  visit.Number("Left", s.Left);
  visit.Number("Top", s.Top);
  visit.Number("Width", s.Width);
  visit.Number("Height", s.Height);
}

}  // namespace

AppSettings DefaultSettings(const std::string& program_folder) {
  AppSettings settings;
  settings.FileName = program_folder + "NoName.txt";
  return settings;
}

AppSettings ReadSettings(const ProfileFile& file, const std::string& program_folder) {
  AppSettings settings = DefaultSettings(program_folder);
  const Reader reader{file};
  VisitPlacement(reader, settings);
  VisitKeys(reader, settings);
  return settings;
}

void WriteSettings(const AppSettings& settings, bool write_placement, ProfileFile& file) {
  const Writer writer{file};
  if (write_placement) VisitPlacement(writer, settings);
  VisitKeys(writer, settings);
}

SettingsFileRead ReadSettingsFile(const std::string& path, const std::string& program_folder) {
  auto content = ReadSmallFile(path, kMaxSettingsFileSize);
  if (content) return {ReadSettings(ProfileFile(content.Value()), program_folder), std::nullopt};
  std::optional<Error> problem;
  if (content.GetError().kind != ErrorKind::NotFound) {
    problem = content.GetError();
    problem->message += " This run starts from the default settings and will not save its own.";
  }
  return {DefaultSettings(program_folder), problem};
}

Status SaveSettingsFile(const std::string& path, const AppSettings& settings, bool write_placement,
                        const FileSystemCalls& calls) {
  ProfileFile file;
  auto content = ReadSmallFile(path, kMaxSettingsFileSize);
  if (content) {
    file = ProfileFile(content.Value());
  } else if (content.GetError().kind != ErrorKind::NotFound) {
    return content.GetError();
  }
  WriteSettings(settings, write_placement, file);
  return WriteFileAtomically(path, file.Content(), calls);
}

int ParseProfileNumber(std::string_view value) {
  std::size_t i = value.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  const bool negative = value[i] == '-';
  if (value[i] == '-' || value[i] == '+') ++i;
  long long whole = 0;
  bool any_digit = false;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    any_digit = true;
    whole = std::min<long long>(whole * 10 + (value[i] - '0'), 1LL << 40);
  }
  // The fraction only decides the rounding: above, below or exactly one half.
  int fraction_vs_half = -1;
  if (i < value.size() && value[i] == '.') {
    ++i;
    if (i < value.size() && value[i] >= '0' && value[i] <= '9') any_digit = true;
    if (i < value.size() && value[i] >= '5' && value[i] <= '9') {
      fraction_vs_half = value[i] > '5' ? 1 : 0;
      for (++i; fraction_vs_half == 0 && i < value.size() && value[i] >= '0' && value[i] <= '9';
           ++i) {
        if (value[i] != '0') fraction_vs_half = 1;
      }
    }
  }
  if (!any_digit) return 0;
  if (fraction_vs_half > 0 || (fraction_vs_half == 0 && whole % 2 == 1)) ++whole;
  const long long result = negative ? -whole : whole;
  return static_cast<int>(std::clamp<long long>(result, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::string FormatProfileNumber(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

}  // namespace vellumkit
