#include "shell/instance_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// The folder's path without its trailing "/", as the environment names folders.
std::string Folder(const TempFolder& folder) {
  return folder.Path().substr(0, folder.Path().size() - 1);
}

std::string Shared(const TempFolder& temp) {
  return temp.File("vellumkit-" + std::to_string(::geteuid()));
}

TEST(InstanceFolder, APrivateRuntimeFolderComesFirst) {
  TempFolder runtime, temp, home;
  ::chmod(runtime.Path().c_str(), 0700);
  const std::string folder = Folder(runtime);
  const InstanceFolderChoice choice =
      ChooseInstanceFolder(folder.c_str(), Folder(temp), Folder(home).c_str());
  EXPECT_EQ(choice.folder, folder);
  EXPECT_EQ(choice.notice, "");
}

TEST(InstanceFolder, ElseAPrivateFolderOfItsOwnIsMadeInTheTemporaryFolder) {
  TempFolder temp, home;
  const InstanceFolderChoice choice =
      ChooseInstanceFolder(nullptr, Folder(temp), Folder(home).c_str());
  EXPECT_EQ(choice.folder, Shared(temp));
  EXPECT_TRUE(IsPrivateFolder(choice.folder));
}

// Somebody else's folder (here a link, or one that others may write to) is never trusted, and
// the program still gets a folder of its own, saying which.
TEST(InstanceFolder, AFolderSomebodyElseMadeIsPassedOverForOneUnderHome) {
  for (const bool link : {true, false}) {
    TempFolder temp, home, elsewhere;
    if (link) {
      fs::create_directory_symlink(elsewhere.Path(), Shared(temp));
    } else {
      fs::create_directory(Shared(temp));
      ::chmod(Shared(temp).c_str(), 0777);
    }
    const InstanceFolderChoice choice =
        ChooseInstanceFolder(nullptr, Folder(temp), Folder(home).c_str());
    EXPECT_EQ(choice.folder, home.File(".local/state/vellumkit"));
    EXPECT_TRUE(IsPrivateFolder(choice.folder));
    EXPECT_NE(choice.notice.find(Shared(temp)), std::string::npos);
  }
}

}  // namespace
}  // namespace vellumkit
