#include "base/profile_file.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

TEST(ProfileFile, MatchesSectionsAndKeysWithoutRegardToCase) {
  const ProfileFile file("[all]\r\nSEARCHTERM = garden \r\nquoted=\"  spaced  \"\r\n");
  EXPECT_EQ(file.Get("All", "SearchTerm"), "garden");
  EXPECT_EQ(file.Get("ALL", "searchterm"), "garden");
  EXPECT_EQ(file.Get("All", "Quoted"), "  spaced  ");
  EXPECT_EQ(file.Get("All", "Missing"), std::nullopt);
  EXPECT_EQ(file.Get("Other", "SearchTerm"), std::nullopt);
}

TEST(ProfileFile, CommentsAndOtherSectionsAreNotKeys) {
  const ProfileFile file("[Other]\nLeft=1\n[All]\n;Left=2\nLeft=3\nLeft=4\n");
  EXPECT_EQ(file.Get("All", "Left"), "3");  // the first of two
  EXPECT_EQ(file.Get("Other", "Left"), "1");
}

TEST(ProfileFile, SetReplacesOrAppendsAndKeepsEverythingElse) {
  ProfileFile file("; my notes\n[Other]\nx=1\n\n[All]\nLeft= 10\nUnknown=keep\n\n[Last]\ny=2\n");
  file.Set("All", "left", " 20");
  file.Set("All", "Top", " 30");
  file.Set("New", "k", "v");
  EXPECT_EQ(file.Content(),
            "; my notes\n[Other]\nx=1\n\n[All]\nleft= 20\nUnknown=keep\nTop= 30\n\n"
            "[Last]\ny=2\n\n[New]\nk=v\n");
}

// A line end of CR CR LF, as some editors leave, is a line end: the lines read and write back
// without a stray CR, and a file written once stays as it is.
TEST(ProfileFile, EveryCRBeforeTheLineEndBelongsToIt) {
  const ProfileFile file("[All]\r\r\nLeft=1\r\r\n; note\r\r\r\n");
  EXPECT_EQ(file.Get("All", "Left"), "1");
  EXPECT_EQ(file.Content(), "[All]\nLeft=1\n; note\n");
  EXPECT_EQ(ProfileFile(file.Content()).Content(), file.Content());
}

// A byte-order mark is read over; a first line that itself begins with those bytes keeps them
// through any number of saves.
TEST(ProfileFile, AByteOrderMarkIsReadOverAndALineStartingWithOneKeepsIt) {
  EXPECT_EQ(ProfileFile("\xEF\xBB\xBF[All]\nA=1\n").Get("All", "A"),
            std::optional<std::string>("1"));
  const std::string two_marks = "\xEF\xBB\xBF\xEF\xBB\xBF";
  const std::string once = ProfileFile(two_marks).Content();
  EXPECT_EQ(ProfileFile(once).Content(), once);
  EXPECT_EQ(once, two_marks + "\n");
}

TEST(ProfileFile, EmptyFileGainsTheSection) {
  ProfileFile file;
  file.Set("All", "Left", " 300");
  EXPECT_EQ(file.Content(), "[All]\nLeft= 300\n");
}

}  // namespace
}  // namespace vellumkit
