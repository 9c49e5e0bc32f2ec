/*
 * Runs the signing commands through RunSign, with string streams standing in for the console, and
 * checks the status, the printed text and the files left in a temporary folder. One test generates
 * a key pair, one carries a program through sign, CheckSignature and verify before spoiling the
 * result in several ways, and one feeds in a table of bad calls. The tests take the public key
 * from what keygen prints, so the labels in that text are part of what they rely on.
 */
#include "tools/sign_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "services/update_signature.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

struct SignRun {
  int status;
  std::string out, err;
};

SignRun Sign(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunSign(args, out, err);
  return {status, out.str(), err.str()};
}

// The hex key that follows `label` in the tool's output.
std::string KeyAfter(const std::string& output, const std::string& label) {
  const std::size_t at = output.find(label);
  if (at == std::string::npos) return "";
  // Skips the spaces that pad the label and takes the rest of the line. Without a final newline,
  // npos minus start is still longer than what remains, so substr stops at the end of the output.
  const std::size_t start = output.find_first_not_of(' ', at + label.size());
  return output.substr(start, output.find('\n', start) - start);
}

class SignCommandsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Members are initialised in the order they are declared, so folder has to stand before the path
  // built from it. No file exists here until a test runs keygen.
  const std::string secret_file = folder.File("publisher.key");
};

TEST_F(SignCommandsTest, KeygenWritesTheSecretKeyForItsOwnerAloneAndNeverPrintsIt) {
  const SignRun made = Sign({"keygen", secret_file});
  ASSERT_EQ(made.status, kSignOk) << made.err;
  struct stat info {};
  ASSERT_EQ(::stat(secret_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::string secret = ReadFileBytes(secret_file);
  // Sixty-four characters and a line end. The line end is taken off so that the searches below
  // would also find a key printed in the middle of a line.
  ASSERT_EQ(secret.size(), 65u);
  secret.pop_back();
  EXPECT_EQ(made.out.find(secret), std::string::npos);
  EXPECT_EQ(made.err.find(secret), std::string::npos);

  const std::string hex = KeyAfter(made.out, "Public key (hex):");
  const std::string base64 = KeyAfter(made.out, "Public key (base64):");
  // This has to hold before the comparison below, because two keys that both failed to parse would
  // compare equal as well.
  ASSERT_TRUE(ParsePublisherKey(hex).has_value()) << made.out;
  EXPECT_EQ(ParsePublisherKey(base64), ParsePublisherKey(hex));
  EXPECT_NE(made.out.find("-DVELLUMKIT_UPDATE_PUBLIC_KEY=" + hex), std::string::npos);
  EXPECT_EQ(Sign({"public", secret_file}).out, hex + "\n");

  const SignRun again = Sign({"keygen", secret_file});
  EXPECT_EQ(again.status, kSignFailed);
  EXPECT_EQ(ReadFileBytes(secret_file), secret + "\n") << "an existing key is never replaced";
}

TEST_F(SignCommandsTest, SignedFileChecksOutAsTheProgramChecksIt) {
  const std::string hex = KeyAfter(Sign({"keygen", secret_file}).out, "Public key (hex):");
  const std::string program_file = folder.File("Vellumkit");
  const std::string signed_file = folder.File("vellumkit.new");
  // The length of 6 keeps the NUL that would otherwise end the string. The literal is split after
  // \x7f because the E of ELF is a hex digit and would be read as part of the escape.
  const std::string program = std::string(
                                  "\x7f"
                                  "ELF\0\1",
                                  6) +
                              std::string(5000, 'p');
  WriteFileBytes(program_file, program);

  const SignRun signed_run = Sign({"sign", secret_file, program_file, "1.3", signed_file});
  ASSERT_EQ(signed_run.status, kSignOk) << signed_run.err;
  EXPECT_NE(signed_run.out.find("as vellumkit 1.3"), std::string::npos) << signed_run.out;
  const std::string published = ReadFileBytes(signed_file);
  const CheckedUpdate checked = CheckSignature(published, *ParsePublisherKey(hex));
  ASSERT_EQ(checked.check, SignatureCheck::kValid);
  // Signed for the name the program's addresses use, as the version given.
  EXPECT_EQ(checked.update.name, "vellumkit");
  EXPECT_EQ(checked.update.version, "1.3");
  EXPECT_EQ(checked.update.program, program);
  const SignRun verified = Sign({"verify", hex, signed_file});
  EXPECT_EQ(verified.status, kSignOk);
  EXPECT_NE(verified.out.find("signed as vellumkit 1.3"), std::string::npos) << verified.out;

  // Another version in the statement, as a server that passes an older build off as newer
  // would need it, breaks the signature.
  std::string relabelled = published;
  // Both texts are 11 characters long, so one digit changes and nothing behind it moves.
  relabelled.replace(relabelled.find("version 1.3"), 11, "version 1.4");
  WriteFileBytes(signed_file, relabelled);
  EXPECT_EQ(Sign({"verify", hex, signed_file}).status, kSignFailed);

  std::string changed = published;
  // Flips a single bit, starting again from the published bytes so that this change alone has to
  // make the check fail.
  changed[100] ^= 1;
  WriteFileBytes(signed_file, changed);
  EXPECT_EQ(Sign({"verify", hex, signed_file}).status, kSignFailed);
  const std::string other_key = folder.File("other.key");
  Sign({"keygen", other_key});
  // A proper signature by another key: the file is whole, but it must not pass under the first
  // key.
  ASSERT_EQ(Sign({"sign", other_key, program_file, "1.3", signed_file}).status, kSignOk);
  EXPECT_EQ(Sign({"verify", hex, signed_file}).status, kSignFailed);
}

TEST_F(SignCommandsTest, BadArgumentsAndFilesAreRefused) {
  WriteFileBytes(folder.File("not.key"), "not a key\n");
  WriteFileBytes(folder.File("program"), "program");
  // No file is ever made at secret_file in this test. A missing key file gives kSignFailed, so the
  // sign cases that name it and expect kSignBadArguments also show that the arguments are judged
  // before the key is read.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, kSignBadArguments},
      {{"keygen"}, kSignBadArguments},
      {{"sign", secret_file, folder.File("program")}, kSignBadArguments},
      {{"sign", secret_file, folder.File("program"), folder.File("out")}, kSignBadArguments},
      {{"sign", secret_file, folder.File("program"), "1.3beta", folder.File("out")},
       kSignBadArguments},
      {{"sign", secret_file, folder.File("program"), "", folder.File("out")}, kSignBadArguments},
      {{"frobnicate", secret_file}, kSignBadArguments},
      {{"verify", "not-a-key", folder.File("program")}, kSignBadArguments},
      {{"public", folder.File("missing.key")}, kSignFailed},
      {{"public", folder.File("not.key")}, kSignFailed},
      {{"sign", folder.File("not.key"), folder.File("program"), "1.3", folder.File("out")},
       kSignFailed},
      {{"keygen", folder.File("missing/publisher.key")}, kSignFailed},
  };
  for (const auto& [args, status] : cases) {
    const SignRun run = Sign(args);
    // The first case has no words at all, so args[0] may be read only after the check for empty.
    EXPECT_EQ(run.status, status) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
  EXPECT_EQ(Sign({"--help"}).status, kSignOk);
}

}  // namespace
}  // namespace vellumkit
