/*
 * Runs SwapInUpdate() on small text files in a temporary folder. The program file moves to a name
 * ending in ".old" and the ".new" download takes its place, while failures go to a callback
 * instead of ending the swap. The file contents name their version, so each check shows which file
 * went where.
 */
#include "services/update_swap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

TEST(UpdateSwap, PutsTheDownloadInPlaceAndKeepsTheOldVersion) {
  // The second round has an ".old" file from an earlier update in the way, which must be replaced.
  for (const bool earlier_old : {false, true}) {
    TempFolder folder;
    const std::string program = folder.File("vellumkit");
    WriteFileBytes(program, "version 1.2");
    ::chmod(program.c_str(), 0755);
    WriteFileBytes(folder.File("vellumkit.new"), "version 1.3");
    if (earlier_old) WriteFileBytes(folder.File("vellumkit.old"), "version 1.1");
    std::vector<Error> failures;
    SwapInUpdate(program, [&](const Error& error) { failures.push_back(error); });
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ReadFileBytes(program), "version 1.3");
    EXPECT_EQ(ReadFileBytes(folder.File("vellumkit.old")), "version 1.2");
    EXPECT_FALSE(std::filesystem::exists(folder.File("vellumkit.new")));
    struct stat info {};
    ::stat(program.c_str(), &info);
    // The test made only the old program executable, so the swap has to see to the mode of the new
    // one.
    EXPECT_EQ(info.st_mode & 0777, 0755u);  // the new version may run
  }
}

TEST(UpdateSwap, ProgramFileWithAnExtensionNamesTheDownloadWithoutIt) {
  TempFolder folder;
  const std::string program = folder.File("notes.bin");
  WriteFileBytes(program, "old");
  // The extension is replaced for the download but kept for the old version: "notes.bin" gives
  // "notes.new" and "notes.bin.old".
  WriteFileBytes(folder.File("notes.new"), "new");
  SwapInUpdate(program, [](const Error&) { FAIL(); });
  EXPECT_EQ(ReadFileBytes(program), "new");
  EXPECT_EQ(ReadFileBytes(folder.File("notes.bin.old")), "old");
}

TEST(UpdateSwap, MissingDownloadIsReportedAndEveryStepTried) {
  TempFolder folder;
  const std::string program = folder.File("vellumkit");
  WriteFileBytes(program, "version 1.2");
  std::vector<Error> failures;
  SwapInUpdate(program, [&](const Error& error) { failures.push_back(error); });
  // One failure, not two: the old version was still moved aside, and only the step that needs the
  // download failed.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].message.find("vellumkit.new"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder.File("vellumkit.old")), "version 1.2");
}

}  // namespace
}  // namespace vellumkit
