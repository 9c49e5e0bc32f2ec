/*
 * Checks how program settings travel between an AppSettings value and the [All] section of an ini
 * file. Some tests go through ReadSettingsFile and SaveSettingsFile on a file in a temporary
 * folder; others call ReadSettings and WriteSettings on an in-memory ProfileFile, so no disk is
 * involved. Keys absent from the file fall back to defaults, and the path passed as second
 * argument is the prefix of the default FileName. The last flag of a save decides whether the
 * window placement is written as well.
 */
#include "base/app_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/profile_file.h"
#include "support/save_leftovers.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::KillSaveHalfway;
using testing::NearMissFiles;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

TEST(AppSettings, MissingFileGivesEveryDefault) {
  TempFolder folder;
  const AppSettings s = ReadSettingsFile(folder.File("vellumkit.ini"), "/opt/vk/").settings;
  EXPECT_EQ(s.Left, 300);
  EXPECT_EQ(s.Top, 300);
  EXPECT_EQ(s.Width, 860);
  EXPECT_EQ(s.Height, 400);
  EXPECT_EQ(s.FileName, "/opt/vk/NoName.txt");
  EXPECT_EQ(s.SearchTerm, "Tamsel");
  EXPECT_EQ(s.TermMRU, (std::array<std::string, 5>{"Tamsel", "Brevik", "Quorra", "", ""}));
  // Ten digits, 26 capitals, 26 small letters and the underscore make 63.
  EXPECT_EQ(s.ValidWordCharacters.size(), 63u);
  EXPECT_EQ(s.FirstDY, -300);
  EXPECT_EQ(s.SearchMode, 3);
  EXPECT_EQ(s.wCol1, 145);
  EXPECT_EQ(s.wCol2, 0);
  EXPECT_EQ(s.StrongEncryption, 1);
}

TEST(AppSettings, NewFileListsEveryKeyInOrder) {
  TempFolder folder;
  const std::string path = folder.File("vellumkit.ini");
  ASSERT_TRUE(SaveSettingsFile(path, DefaultSettings("/p/"), true));
  // The comparison is byte for byte, so key order, the blank before non-negative numbers and the
  // bare line feeds are all part of the format. Adding, renaming or moving a key means changing
  // this text too.
  EXPECT_EQ(ReadFileBytes(path),
            "[All]\nLeft= 300\nTop= 300\nWidth= 860\nHeight= 400\nFileName=/p/NoName.txt\n"
            "FontName=Tahoma\nSearchTerm=Tamsel\nValidWordCharacters="
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz\n"
            "FileMRU1=\nFileMRU2=\nFileMRU3=\nFileMRU4=\nFileMRU5=\n"
            "TermMRU1=Tamsel\nTermMRU2=Brevik\nTermMRU3=Quorra\nTermMRU4=\nTermMRU5=\n"
            "FontSize= 10\nFontAttr= 0\nLastSel= 1\nConfirmDelete= 1\nAutoSave= 1\n"
            "FileInTitle= 1\nSaveEncrypted= 0\nOnTop= 0\nAutoCheckEvents= 0\nAutoPosition= 1\n"
            "Case Sensitive= 0\nSearchMode= 3\nWholeWords= 0\nAllowANDOR= 1\nEqualSize= 0\n"
            "WideControls= 1\nFirstDX= 100\nFirstDY=-300\nSortDirection= 0\nwCol1= 145\n"
            "wCol2= 0\nwCol3= 0\nStrongEncryption= 1\nMaximized= 0\n");
}

// The file starts with CRLF line ends, two lines the settings don't know and a ValidWordCharacters
// that differs from the default. The save must update the known keys without dropping the rest,
// and the carriage return must not end up in the value.
TEST(AppSettings, SaveAndLoadRoundTripAndKeepForeignLines) {
  TempFolder folder;
  const std::string path = folder.File("vellumkit.ini");
  WriteFileBytes(path, "[All]\r\nMyOwnKey=mine\r\nValidWordCharacters=abc-\r\n[Other]\r\nz=1\r\n");
  AppSettings s = ReadSettingsFile(path, "/p/").settings;
  EXPECT_EQ(s.ValidWordCharacters, "abc-");
  s.WideControls = 0;
  s.FileMRU[2] = "/home/me/notes.txt";
  s.TermMRU[0] = "café";
  ASSERT_TRUE(SaveSettingsFile(path, s, true));
  const AppSettings back = ReadSettingsFile(path, "/p/").settings;
  EXPECT_EQ(back.WideControls, 0);
  EXPECT_EQ(back.ValidWordCharacters, "abc-");
  EXPECT_EQ(back.FileMRU[2], "/home/me/notes.txt");
  EXPECT_EQ(back.TermMRU[0], "café");
  const ProfileFile file(ReadFileBytes(path));
  EXPECT_EQ(file.Get("All", "MyOwnKey"), "mine");
  EXPECT_EQ(file.Get("Other", "z"), "1");
}

TEST(AppSettings, SaveKeepsTheUsersFilesBesideIt) {
  TempFolder folder;
  const std::string path = folder.File("vellumkit.ini");
  WriteFileBytes(path, "[All]\n");
  const std::string leftover = KillSaveHalfway(path);
  // An empty path would mean the killed save left nothing, and the check that the next save
  // removes it would then prove nothing.
  ASSERT_FALSE(leftover.empty());
  const NearMissFiles near_misses(path);
  ASSERT_TRUE(SaveSettingsFile(path, DefaultSettings("/p/"), true));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(near_misses.Lost(), std::vector<std::string>{});
}

TEST(AppSettings, PlacementIsWrittenOnlyForANormalWindow) {
  TempFolder folder;
  const std::string path = folder.File("vellumkit.ini");
  WriteFileBytes(path, "[All]\nLeft= 11\nTop= 12\nWidth= 13\nHeight= 14\n");
  AppSettings s = ReadSettingsFile(path, "/p/").settings;
  s.Left = s.Top = s.Width = s.Height = 999;  // the size of a maximised window
  // With false, the save leaves the placement lines as they stand in the file, so 11 and 14 come
  // back below instead of 999.
  ASSERT_TRUE(SaveSettingsFile(path, s, false));
  const AppSettings back = ReadSettingsFile(path, "/p/").settings;
  EXPECT_EQ(back.Left, 11);
  EXPECT_EQ(back.Height, 14);
}

TEST(AppSettings, TextIsCutAt259CharactersButPathsStayWhole) {
  const std::string long_text(300, 'x');
  const std::string long_path = "/" + std::string(400, 'd') + "/notes.txt";
  ProfileFile file;
  file.Set("All", "SearchTerm", long_text);
  // The limit counts characters, not bytes: 258 letters plus two é are 260 characters, so only the
  // last é goes. A cut at 259 bytes would split the first é, which takes two bytes in UTF-8.
  file.Set("All", "FontName", std::string(258, 'e') + "éé");
  file.Set("All", "FileName", long_path);
  file.Set("All", "FileMRU1", long_path);
  // At 5001 bytes this path is dropped to an empty entry rather than shortened, since a shortened
  // path would name a different file.
  file.Set("All", "FileMRU2", "/" + std::string(5000, 'p'));
  const AppSettings s = ReadSettings(file, "/p/");
  EXPECT_EQ(s.SearchTerm, std::string(259, 'x'));
  EXPECT_EQ(s.FontName, std::string(258, 'e') + "é");
  EXPECT_EQ(s.FileName, long_path);
  EXPECT_EQ(s.FileMRU[0], long_path);
  EXPECT_EQ(s.FileMRU[1], "");  // no file can have that name
}

TEST(AppSettings, KeysAreFoundInAnyLetterCase) {
  const AppSettings s =
      ReadSettings(ProfileFile("[ALL]\nsearchterm=garden\ncase sensitive=1\n"), "/p/");
  EXPECT_EQ(s.SearchTerm, "garden");
  EXPECT_EQ(s.CaseSensitive, 1);
}

TEST(AppSettings, EmptyValuesReadAsEmptyOrZero) {
  // A key that is present but empty differs from a missing one: Width gives 0, not the default
  // 860, while the absent TermMRU2 still gives its default.
  const AppSettings s = ReadSettings(ProfileFile("[All]\nSearchTerm=\nWidth=\nTermMRU1=\n"), "/p/");
  EXPECT_EQ(s.SearchTerm, "");
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.TermMRU[0], "");
  EXPECT_EQ(s.TermMRU[1], "Brevik");
}

// Parsing stops at the first character that can't continue a plain decimal, so "1e3" gives 1 and
// "abc" gives 0. Only an exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but
// 2.50001 gives 3. Values beyond the range of int are clamped to its ends.
TEST(AppSettings, NumbersTakeTheLeadingDecimalRoundedHalfToEven) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"300", 300},
      {" 300 ", 300},
      {"-300", -300},
      {"+7", 7},
      {"12px", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"0.5", 0},
      {"1.5", 2},
      {"2.51", 3},
      {"2.4999", 2},
      {"2.50001", 3},
      {".5", 0},
      {".7", 1},
      {"1e3", 1},
      {"99999999999999", 2147483647},
      {"-99999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseProfileNumber(c.text), c.value) << c.text;
}

// The blank takes the place of the minus sign; ParseProfileNumber skips it when reading back.
TEST(AppSettings, NonNegativeNumbersAreWrittenWithALeadingSpace) {
  EXPECT_EQ(FormatProfileNumber(300), " 300");
  EXPECT_EQ(FormatProfileNumber(0), " 0");
  EXPECT_EQ(FormatProfileNumber(-300), "-300");
}

TEST(AppSettings, ValuesWithLineBreaksStayOnOneLine) {
  AppSettings s;
  s.SearchTerm = "two\nlines";
  ProfileFile file;
  WriteSettings(s, false, file);
  // Parsing Content() again puts the value through its text form, where a raw line feed would end
  // the entry after "two". The break comes back as a blank.
  EXPECT_EQ(ReadSettings(ProfileFile(file.Content()), "/p/").SearchTerm, "two lines");
}

// The reader drops blanks and one pair of quotes around a value: a value that has them must
// be written so that it comes back whole.
TEST(AppSettings, TextValuesComeBackWholeWithTheirBlanksAndQuotes) {
  AppSettings s = DefaultSettings("/p/");
  // The lone quote and a"b" aren't enclosed in a pair, so they check that quotes are stripped only
  // as a matching pair around the whole value.
  const std::string values[] = {" red ", "\"quoted\"", "'single'", "  ", "\"", "a\"b\"", "\t"};
  for (const std::string& value : values) {
    s.SearchTerm = value;
    s.TermMRU[1] = value;
    s.FontName = value;
    ProfileFile file;
    WriteSettings(s, true, file);
    const AppSettings back = ReadSettings(ProfileFile(file.Content()), "/p/");
    EXPECT_EQ(back.SearchTerm, value) << file.Content();
    EXPECT_EQ(back.TermMRU[1], value);
    EXPECT_EQ(back.FontName, value);
  }
}

// A settings file that is there but cannot be read gives the defaults, says why, and is not
// replaced by the settings of a run that never saw its lines.
TEST(AppSettings, FileThatCannotBeReadIsSaidSoAndKept) {
  TempFolder folder;
  const std::string large = folder.File("large.ini");
  WriteFileBytes(large, "[All]\nSearchTerm=kept\n");
  // Extends the file to 16777217 bytes, one past the limit, while its first 22 bytes keep the
  // original text.
  ASSERT_EQ(::truncate(large.c_str(), (16 << 20) + 1), 0);
  const std::string fifo = folder.File("fifo.ini");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of reporting a problem.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {large, "larger than 16 MB"},
      {fifo, "is a FIFO"},
      {folder.Path(), "is a folder"},
  };
  for (const auto& c : cases) {
    const SettingsFileRead read = ReadSettingsFile(c.path, "/p/");
    // Must stop the test on failure, because the lines below dereference the problem.
    ASSERT_TRUE(read.problem) << c.path;
    EXPECT_NE(read.problem->message.find(c.reason), std::string::npos) << read.problem->message;
    EXPECT_NE(read.problem->message.find("will not save"), std::string::npos);
    EXPECT_EQ(read.settings.SearchTerm, "Tamsel");
    // The save refuses on its own account: it is given only the path and the settings, not the
    // problem found by the read.
    EXPECT_FALSE(SaveSettingsFile(c.path, read.settings, true)) << c.path;
  }
  EXPECT_EQ(ReadFileBytes(large).substr(0, 22), "[All]\nSearchTerm=kept\n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // A missing file isn't a problem, which leaves a first run free to create it.
  EXPECT_FALSE(ReadSettingsFile(folder.File("missing.ini"), "/p/").problem);
}

}  // namespace
}  // namespace vellumkit
