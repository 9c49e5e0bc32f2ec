/*
 * Checks how WhatToOpen sorts a text into an address, a file or nothing, and which target or
 * refusal comes with it. Two tests need only strings: one walks a table of addresses, the other
 * looks at the fields of a mail address. The third builds real files, links and a pipe in a
 * temporary folder, because there the answer depends on what is on disk. It also moves the whole
 * process into that folder and back, so the order of its steps matters.
 */
#include "services/opener_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    std::string_view target;
  } cases[] = {
      {"http://example.org", OpenAs::kAddress, "http://example.org"},
      {"HTTPS://Example.org/a?b=c", OpenAs::kAddress, "HTTPS://Example.org/a?b=c"},
      {"mailto:ann@example.org", OpenAs::kAddress, "mailto:ann@example.org"},
      {"MailTo:", OpenAs::kAddress, "MailTo:"},  // a new message to nobody yet
      // A name that begins with "www." is a web address of its own.
      {"www.example.org", OpenAs::kAddress, "http://www.example.org"},
      {"WWW.Example.org/a b?c=d", OpenAs::kAddress, "http://WWW.Example.org/a b?c=d"},
      {"www.", OpenAs::kNothing, ""},
      {"www", OpenAs::kNothing, ""},
      {"wwww.example.org", OpenAs::kNothing, ""},
      {" www.example.org", OpenAs::kNothing, ""},
      {"http://", OpenAs::kNothing, ""},
      {"http:example.org", OpenAs::kNothing, ""},
      {" http://example.org", OpenAs::kNothing, ""},
      {"ftp://example.org", OpenAs::kNothing, ""},
      {"file:///etc/hostname", OpenAs::kNothing, ""},
      {"file:///usr/bin/env", OpenAs::kNothing, ""},
      {"javascript:alert(1)", OpenAs::kNothing, ""},
      {"ssh://example.org", OpenAs::kNothing, ""},
  };
  for (const Case& c : cases) {
    const ToOpen open = WhatToOpen(c.text);
    EXPECT_EQ(open.as, c.open_as) << c.text;
    EXPECT_EQ(open.target, c.target) << c.text;
    // The expected refusal is worked out from open_as, so every kNothing row above has to be
    // refused as kNotAnAddress. A text refused for another reason needs a check of its own, as the
    // empty one has below.
    EXPECT_EQ(open.refusal, c.open_as == OpenAs::kNothing ? Refusal::kNotAnAddress : Refusal::kNone)
        << c.text;
  }
  // Empty text is refused without a message, unlike the refusals in the file test, which must all
  // have one.
  EXPECT_EQ(WhatToOpen("").refusal, Refusal::kEmpty);
  EXPECT_EQ(RefusalText(Refusal::kEmpty), "");
}

TEST(WhatToOpen, MailAddressesLoseTheFieldsThatNameFiles) {
  // The dropped field comes first here, so the one that stays has to move up behind the question
  // mark: "?attach=/etc/shadow&body=hi" becomes "?body=hi", with no "&" left over.
  const ToOpen open = WhatToOpen("mailto:bob@example.org?attach=/etc/shadow&body=hi");
  EXPECT_EQ(open.as, OpenAs::kAddress);
  EXPECT_EQ(open.target, "mailto:bob@example.org?body=hi");
  EXPECT_TRUE(open.fields_left_out);
  EXPECT_FALSE(WhatToOpen("mailto:bob@example.org?body=hi").fields_left_out);
}

// Only a folder, or a regular file that cannot run and launches nothing, opens; links count
// for what they lead to, and the opener gets the path they lead to.
TEST(WhatToOpen, OnlyFilesThatRunNothingByTheirFullPath) {
  const TempFolder folder;
  // The expected targets are compared as full paths with links resolved, so the base has to be
  // canonical too, or a temporary folder reached through a link would fail the rows. The slash at
  // the end lets names be appended directly.
  const std::string base = std::filesystem::canonical(folder.Path()).string() + "/";
  // The mode is set by chmod after writing because chmod, unlike file creation, ignores the umask.
  // Returning the full path lets a table row create its file in place.
  const auto file = [&](const std::string& name, std::string_view content, mode_t mode) {
    WriteFileBytes(base + name, content);
    ::chmod((base + name).c_str(), mode);
    return base + name;
  };
  // Takes the link's name first, the reverse of create_symlink. The target need not exist, which
  // the "dangling" and "loop" rows depend on.
  const auto link = [&](const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, base + name);
    return base + name;
  };
  const std::string notes = file("notes.txt", "x", 0644);
  // Mode 0644 has no execute bit, so this file can only be refused for being a launcher, not as a
  // program.
  const std::string launcher =
      file("app.desktop", "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n", 0644);
  // "sub/../notes.txt" resolves only if "sub" is really there.
  std::filesystem::create_directory(base + "sub");
  ::mkfifo((base + "pipe").c_str(), 0644);
  // A relative name is refused even where it names a file from the working folder.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());

  // The text is an owning string, not a view as in the first table, because the helpers return
  // temporaries. Building the table also creates the files, so all of them exist before the first
  // check. Modes 0744, 0654 and 0645 each add execute permission for one class of user, and one is
  // enough for kProgram. The row with a NUL passes its length, 8, since the string would otherwise
  // end at the NUL.
  struct Case {
    std::string text;
    Refusal refusal;
    std::string target;  // for one that opens
  } cases[] = {
      {notes, Refusal::kNone, notes},
      {folder.Path(), Refusal::kNone, base.substr(0, base.size() - 1)},
      {base + "sub/../notes.txt", Refusal::kNone, notes},
      {link("link to notes", notes), Refusal::kNone, notes},
      {link("link.desktop", notes), Refusal::kNone, notes},  // opened as what it leads to
      {file("readable by its owner only", "x", 0600), Refusal::kNone,
       base + "readable by its owner only"},
      {file("script.sh", "#!/bin/sh\n", 0755), Refusal::kProgram, ""},
      {file("owner may run", "x", 0744), Refusal::kProgram, ""},
      {file("group may run", "x", 0654), Refusal::kProgram, ""},
      {file("others may run", "x", 0645), Refusal::kProgram, ""},
      {link("notes.pdf", base + "script.sh"), Refusal::kProgram, ""},
      {"/usr/bin/env", Refusal::kProgram, ""},
      {launcher, Refusal::kLauncher, ""},
      {file("APP.DESKTOP", "", 0644), Refusal::kLauncher, ""},
      {file("old.kdelnk", "", 0644), Refusal::kLauncher, ""},
      {link("readme.txt", launcher), Refusal::kLauncher, ""},
      {file("launcher", "[Desktop Entry]\nExec=xterm\n", 0644), Refusal::kLauncher, ""},
      {file("launcher after a comment", "# made by hand\n[Desktop Entry]\n", 0644),
       Refusal::kLauncher, ""},
      {file("kde launcher", "[KDE Desktop Entry]\n", 0644), Refusal::kLauncher, ""},
      {file("how to write launchers.txt",
            "Notes on launchers: each one begins with [Desktop Entry]\n", 0644),
       Refusal::kNone, base + "how to write launchers.txt"},
      {link("dangling", base + "gone"), Refusal::kNothingThere, ""},
      {link("loop", base + "loop"), Refusal::kNothingThere, ""},
      {base + "missing.txt", Refusal::kNothingThere, ""},
      {notes + "\r\n", Refusal::kNothingThere, ""},
      {base + "pipe", Refusal::kNotAFile, ""},
      {"/dev/null", Refusal::kNotAFile, ""},
      {"notes.txt", Refusal::kNotAnAddress, ""},
      {"./notes.txt", Refusal::kNotAnAddress, ""},
      {"~/notes.txt", Refusal::kNotAnAddress, ""},
      {" " + notes, Refusal::kNotAnAddress, ""},
      {notes + std::string("\0 --junk", 8), Refusal::kNotAnAddress, ""},
      {"/bin/sh -c 'touch " + base + "owned'", Refusal::kNothingThere, ""},
      {"xdg-open " + notes, Refusal::kNotAnAddress, ""},
  };
  for (const Case& c : cases) {
    const ToOpen open = WhatToOpen(c.text);
    EXPECT_EQ(open.refusal, c.refusal) << c.text;
    // A folder that opens is reported as kFile too.
    EXPECT_EQ(open.as, c.refusal == Refusal::kNone ? OpenAs::kFile : OpenAs::kNothing) << c.text;
    EXPECT_EQ(open.target, c.target) << c.text;
    EXPECT_EQ(RefusalText(c.refusal).empty(), c.refusal == Refusal::kNone) << c.text;
  }
  // The working folder belongs to the process, so later tests would inherit it. The EXPECT checks
  // above carry on after a failure, so a failed row does not skip this.
  std::filesystem::current_path(was);
}

}  // namespace
}  // namespace vellumkit
