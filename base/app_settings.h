#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "base/result.h"

namespace vellumkit {

// Every preference kept in the settings file, each named after its key. Text is UTF-8.
struct AppSettings {
  int Left = 300;
  int Top = 300;
  int Width = 860;
  int Height = 400;
  std::string FileName;
  std::string FontName = "Tahoma";
  std::string SearchTerm = "Tamsel";
  std::string ValidWordCharacters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  std::array<std::string, 5> FileMRU;
  std::array<std::string, 5> TermMRU = {"Tamsel", "Brevik", "Quorra", "", ""};
  int FontSize = 10;
  int FontAttr = 0;
  int LastSel = 1;
  int ConfirmDelete = 1;
  int AutoSave = 1;
  int FileInTitle = 1;
  int SaveEncrypted = 0;
  int OnTop = 0;
  int AutoCheckEvents = 0;
  int AutoPosition = 1;
  int CaseSensitive = 0;
  int SearchMode = 3;
  int WholeWords = 0;
  int AllowANDOR = 1;
  int EqualSize = 0;
  int WideControls = 1;
  int FirstDX = 100;
  int FirstDY = -300;
  int SortDirection = 0;
  int wCol1 = 145;
  int wCol2 = 0;
  int wCol3 = 0;
  // Encrypted saves write the strong form; 0 keeps the classic cipher of older versions.
  int StrongEncryption = 1;
  // The main window was maximised when the program ended; it comes back so.
  int Maximized = 0;
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

class ProfileFile;

// The defaults, with the database "NoName.txt" in the program's folder: the same file as
// the empty database that loading falls back to (on Linux the letter case tells files apart).
AppSettings DefaultSettings(const std::string& program_folder);

// Every key of section "All", or its default when absent.
AppSettings ReadSettings(const ProfileFile& file, const std::string& program_folder);
// Every key in the order of a new file; the window's place and size only when
// `write_placement` (the window is neither maximised nor minimised).
void WriteSettings(const AppSettings& settings, bool write_placement, ProfileFile& file);

// The settings file itself: a missing file, or one that cannot be read, gives all defaults.
struct SettingsFileRead {
  AppSettings settings;
  // Why a file that is there was not read (too large, not a regular file, unreadable). The
  // run then starts from the defaults, and the save at its end will not replace the file.
  std::optional<Error> problem;
};
SettingsFileRead ReadSettingsFile(const std::string& path, const std::string& program_folder);

// Rewrites the file atomically, keeping every line that is not one of our keys. A file that
// is there but cannot be read is left alone, so that none of its lines is lost.
Status SaveSettingsFile(const std::string& path, const AppSettings& settings, bool write_placement,
                        const FileSystemCalls& calls = SystemFileCalls());

// A number as a profile value holds it: its leading decimal number, rounded half to even;
// 0 when the value does not start with a number.
int ParseProfileNumber(std::string_view value);
// " 300" and "-300": a number that is not negative gets one leading space.
std::string FormatProfileNumber(int value);

}  // namespace vellumkit
