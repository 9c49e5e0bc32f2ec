#include "services/opener_rule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;

TEST(WhatToOpen, WebAndMailAddresses) {
  struct Case {
    std::string_view text;
    OpenAs open_as;
  } cases[] = {
      {"http://example.org", OpenAs::kAddress},
      {"HTTPS://Example.org/a?b=c", OpenAs::kAddress},
      {"mailto:ann@example.org", OpenAs::kAddress},
      {"MailTo:", OpenAs::kAddress},  // a new message to nobody yet
      {"http://", OpenAs::kNothing},
      {"http:example.org", OpenAs::kNothing},
      {"www.example.org", OpenAs::kNothing},
      {" http://example.org", OpenAs::kNothing},
      {"ftp://example.org", OpenAs::kNothing},
      {"file:///etc/hostname", OpenAs::kNothing},
      {"javascript:alert(1)", OpenAs::kNothing},
      {"ssh://example.org", OpenAs::kNothing},
      {"", OpenAs::kNothing},
  };
  for (const Case& c : cases) EXPECT_EQ(WhatToOpen(c.text), c.open_as) << c.text;
}

TEST(WhatToOpen, OnlyExistingFilesByTheirFullPath) {
  const TempFolder folder;
  WriteFileBytes(folder.File("notes.txt"), "x");
  const std::string notes = folder.File("notes.txt");
  // A relative name is refused even where it names a file from the working folder.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  struct Case {
    std::string text;
    OpenAs open_as;
  } cases[] = {
      {notes, OpenAs::kFile},
      {folder.Path(), OpenAs::kFile},
      {"notes.txt", OpenAs::kNothing},
      {"./notes.txt", OpenAs::kNothing},
      {"~/notes.txt", OpenAs::kNothing},
      {folder.File("missing.txt"), OpenAs::kNothing},
      {notes + "\r\n", OpenAs::kNothing},
      {" " + notes, OpenAs::kNothing},
      {notes + std::string("\0 --junk", 8), OpenAs::kNothing},
      {"/bin/sh -c 'touch " + folder.File("owned") + "'", OpenAs::kNothing},
      {"xdg-open " + notes, OpenAs::kNothing},
      {"/dev/null", OpenAs::kNothing},
  };
  for (const Case& c : cases) EXPECT_EQ(WhatToOpen(c.text), c.open_as) << c.text;
  std::filesystem::current_path(was);
}

}  // namespace
}  // namespace vellumkit
