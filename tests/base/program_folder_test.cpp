/*
 * Checks which folder the program keeps its files in: its own if that is writable, otherwise a
 * vellumkit folder under the user's data folder, which is created if need be. The result ends in a
 * slash.
 */
#include "base/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::TempFolder;

TEST(ProgramFolder, IsTheProgramsOwnFolderWhenWritable) {
  TempFolder folder;
  EXPECT_EQ(ResolveProgramFolder(folder.File("vellumkit"), nullptr, "/home/x"), folder.Path());
}

TEST(ProgramFolder, FallsBackToTheUsersDataFolder) {
  TempFolder home;
  const std::string installed = "/nonexistent-vellumkit-prefix/bin/vellumkit";
  EXPECT_EQ(ResolveProgramFolder(installed, nullptr, home.Path().c_str()),
            home.Path() + ".local/share/vellumkit/");
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() + ".local/share/vellumkit"));

  const std::string data = home.File("data");
  EXPECT_EQ(ResolveProgramFolder(installed, data.c_str(), home.Path().c_str()),
            data + "/vellumkit/");
  // A relative XDG_DATA_HOME is to be ignored.
  EXPECT_EQ(ResolveProgramFolder(installed, "relative", home.Path().c_str()),
            home.Path() + ".local/share/vellumkit/");
}

TEST(ProgramFolder, AnInstalledCopyKeepsItsFilesInTheDataFolderEvenWhenItsBinIsWritable) {
  TempFolder prefix;
  TempFolder home;
  std::filesystem::create_directories(prefix.File("bin"));
  std::filesystem::create_directories(prefix.File("share/applications"));
  // A desktop entry in share/applications beside bin marks the copy as installed, and that
  // outweighs a writable bin. The temporary stream closes at the end of this statement, so the
  // file is complete before the folder is resolved.
  std::ofstream(prefix.File("share/applications/" VELLUMKIT_APP_ID ".desktop"))
      << "[Desktop Entry]\n";
  EXPECT_EQ(ResolveProgramFolder(prefix.File("bin/vellumkit"), nullptr, home.Path().c_str()),
            home.Path() + ".local/share/vellumkit/");
}

}  // namespace
}  // namespace vellumkit
