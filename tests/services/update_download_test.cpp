/*
 * Passes made-up HTTP responses through an UpdateDownload and checks what ends up on disk. Receive
 * collects the blocks until it refuses one, then Finish judges the whole response against the
 * trusted key, program name and running version, and writes the file only when all of them fit.
 * Each test gets its own folder and key pair, so a signature from another TestPublisher counts as
 * foreign.
 */
#include "services/update_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "services/test_publisher.h"
#include "support/save_leftovers.h"
#include "support/temp_folder.h"

namespace vellumkit {
namespace {

using testing::KillSaveHalfway;
using testing::NearMissFiles;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::TestPublisher;
using testing::WriteFileBytes;
using namespace std::string_literals;

// A program whose bytes hold an empty line and NULs, so that only the first empty line of
// the response may end its header lines.
const std::string kProgram =
    "\x7f"
    "ELF\0\0\r\n\r\nnew version"s +
    std::string(9000, 'p');

std::string Response(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Hands `response` over in blocks as they come off a socket; false when the download
// asked for no more.
bool Feed(UpdateDownload& download, const std::string& response, std::size_t block = 4096) {
  // An empty response makes no call to Receive at all, which is how the "nothing" case reaches
  // Finish without a byte. The last block may be shorter, since substr stops at the end.
  for (std::size_t at = 0; at < response.size(); at += block) {
    if (!download.Receive(std::string_view(response).substr(at, block))) return false;
  }
  return true;
}

// The order of the members matters: `download_file` is built from `folder` and `trust` from
// `publisher`, so those two must be declared first.
class UpdateDownloadTest : public ::testing::Test {
 protected:
  TempFolder folder;
  TestPublisher publisher;
  const std::string download_file = folder.File("Vellumkit.new");
  // The running program is vellumkit 1.2.
  const UpdateTrust trust{publisher.Key(), "vellumkit", "1.2"};
};

TEST_F(UpdateDownloadTest, SignedProgramIsWrittenRunnable) {
  // An older file under the same name shows that the download replaces it and neither fails nor
  // appends.
  WriteFileBytes(download_file, "an earlier download");
  const std::string signed_file = publisher.Signed(kProgram);
  UpdateDownload download(static_cast<std::int64_t>(signed_file.size()));
  ASSERT_TRUE(Feed(download, Response(signed_file)));
  const DownloadResult result = download.Finish(download_file, trust);
  EXPECT_EQ(result.outcome, DownloadOutcome::kInstalled);
  EXPECT_FALSE(result.write_error.has_value());
  EXPECT_EQ(ReadFileBytes(download_file), kProgram);
  struct stat info {};
  ASSERT_EQ(::stat(download_file.c_str(), &info), 0);
  // Shifting the execute bits left by two lays them over the read bits of the same owner, group
  // and others. Mode 0755 gives 0444 on both sides and 0700 gives 0400, so the check holds under
  // different umasks.
  EXPECT_EQ(info.st_mode & 0100, 0100u);                       // its owner may run it
  EXPECT_EQ((info.st_mode & 0111) << 2, info.st_mode & 0444);  // so may every reader
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside it
}

TEST_F(UpdateDownloadTest, DownloadKeepsTheUsersFilesBesideIt) {
  WriteFileBytes(download_file, "an earlier download");
  const std::string leftover = KillSaveHalfway(download_file);
  // Without this stop an empty name would make the later check that the leftover is gone pass
  // without testing anything.
  ASSERT_FALSE(leftover.empty());
  const NearMissFiles near_misses(download_file);
  const std::string signed_file = publisher.Signed(kProgram);
  UpdateDownload download(static_cast<std::int64_t>(signed_file.size()));
  ASSERT_TRUE(Feed(download, Response(signed_file)));
  EXPECT_EQ(download.Finish(download_file, trust).outcome, DownloadOutcome::kInstalled);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(near_misses.Lost(), std::vector<std::string>{});
}

TEST_F(UpdateDownloadTest, RefusedDownloadWritesNothing) {
  const TestPublisher someone_else;
  const std::string signed_file = publisher.Signed(kProgram);
  std::string changed = signed_file;
  // Flips one bit. The program alone is over 9000 bytes, so byte 100 lies in the signed content
  // and not in the signature at the end.
  changed[100] ^= 0x20;
  // At 226 bytes the page is longer than a signature, so its refusal comes from the status line
  // and not from its length.
  const std::string error_page = "<html><body>" + std::string(200, 'x') + "</body></html>";
  struct Case {
    const char* label;
    std::string response;
    DownloadOutcome outcome;
  };
  // The last 64 bytes of the body are taken as the signature. A response cut by one byte, or an
  // unsigned one, therefore still has something to verify and fails as a bad signature, while the
  // four bytes of "tiny" do not reach that point. Version and name count only once the signature
  // holds: 1.10 reads as 1.1, below 1.2, and the name must match in case too.
  const Case cases[] = {
      {"signed by someone else", Response(someone_else.Signed(kProgram)),
       DownloadOutcome::kBadSignature},
      {"changed on the way", Response(changed), DownloadOutcome::kBadSignature},
      {"cut short", Response(signed_file).substr(0, Response(signed_file).size() - 1),
       DownloadOutcome::kBadSignature},
      {"an error page", "HTTP/1.0 404 Not Found\r\n\r\n" + error_page,
       DownloadOutcome::kNotAnAnswer},
      {"a redirection with the signed program",
       "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\n" + signed_file,
       DownloadOutcome::kNotAnAnswer},
      {"the signed program without a status line", "\r\n\r\n" + signed_file,
       DownloadOutcome::kNotAnAnswer},
      {"an older build, signed as such", Response(publisher.Signed(kProgram, "1.1")),
       DownloadOutcome::kNotNewer},
      {"the running version", Response(publisher.Signed(kProgram, "1.2")),
       DownloadOutcome::kNotNewer},
      {"1.10, less than 1.2", Response(publisher.Signed(kProgram, "1.10")),
       DownloadOutcome::kNotNewer},
      {"signed for another program", Response(publisher.Signed(kProgram, "1.3", "vellumkit-cli")),
       DownloadOutcome::kOtherProgram},
      {"signed for the name in another case",
       Response(publisher.Signed(kProgram, "1.3", "Vellumkit")), DownloadOutcome::kOtherProgram},
      {"signed as the program alone, naming nothing", Response(publisher.SignedAsIs(kProgram)),
       DownloadOutcome::kNoStatement},
      {"unsigned", Response(kProgram), DownloadOutcome::kBadSignature},
      {"shorter than a signature", Response("tiny"), DownloadOutcome::kNotSigned},
      {"header lines only", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n",
       DownloadOutcome::kNotSigned},
      {"no empty line after the header lines",
       "HTTP/1.0 200 OK\r\n" + publisher.Signed("#!/bin/sh\nexit 0\n"),
       DownloadOutcome::kNotSigned},
      {"nothing", "", DownloadOutcome::kNothingReceived},
  };
  for (const Case& c : cases) {
    UpdateDownload download(1000);
    // Whether Feed was stopped early does not matter here; the outcome from Finish is what
    // decides.
    Feed(download, c.response);
    const DownloadResult result = download.Finish(download_file, trust);
    EXPECT_EQ(result.outcome, c.outcome) << c.label;
    // The rows share one path, so a file written by one row would also fail the rows after it.
    EXPECT_FALSE(std::filesystem::exists(download_file)) << c.label;
  }
}

// The response is correctly signed, so the missing key is the sole reason for the refusal, and it
// has an outcome of its own.
TEST_F(UpdateDownloadTest, BuildWithoutAPublisherKeyRefusesEveryDownload) {
  UpdateDownload download(1000);
  Feed(download, Response(publisher.Signed(kProgram)));
  EXPECT_EQ(download.Finish(download_file, {std::nullopt, "vellumkit", "1.2"}).outcome,
            DownloadOutcome::kNoPublisherKey);
  EXPECT_FALSE(std::filesystem::exists(download_file));
}

TEST_F(UpdateDownloadTest, ResponsePastTheLimitIsRefused) {
  const std::string response = Response(publisher.Signed(kProgram));
  // The limit covers header lines and body together and is inclusive: a response of exactly that
  // size is installed, one byte more is refused.
  for (const std::size_t limit : {response.size(), response.size() - 1}) {
    // The announced 1000 bytes are far fewer than the response holds, yet the first round installs
    // it. The announced size feeds the progress and does not bound the download.
    UpdateDownload download(1000, limit);
    const bool took_all = Feed(download, response, 1000);
    EXPECT_EQ(took_all, limit == response.size());
    if (!took_all) {
      EXPECT_FALSE(download.Receive("more")) << "no more once refused";
    }
    const DownloadOutcome outcome = download.Finish(download_file, trust).outcome;
    EXPECT_EQ(outcome, took_all ? DownloadOutcome::kInstalled : DownloadOutcome::kTooLarge);
  }
}

TEST_F(UpdateDownloadTest, ProgressCountsTheWholeResponseAgainstTheAnnouncedSize) {
  // Percentages are rounded with halves going to the even number: 5 of 1000 is 0.5 and gives 0, 15
  // is 1.5 and gives 2, 25 is 2.5 and gives 2. More bytes than announced stay at 100.
  const std::pair<std::size_t, int> cases[] = {
      {0, 0},  {4, 0},    {5, 0},     {15, 2},     {25, 2},
      {35, 4}, {994, 99}, {996, 100}, {1000, 100}, {5000, 100},
  };
  for (const auto& [received, percent] : cases) {
    UpdateDownload download(1000);
    // Blocks of 7 make the count add up over many calls. The text has no header lines, and its
    // bytes count all the same.
    Feed(download, std::string(received, 'x'), 7);
    EXPECT_EQ(download.Progress(), percent) << received;
  }
  // A size of 0 means that none was announced; the progress then stays at 0 instead of dividing by
  // zero.
  UpdateDownload unknown_size(0);
  unknown_size.Receive("HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_EQ(unknown_size.Progress(), 0);
}

TEST_F(UpdateDownloadTest, FolderThatCannotBeWrittenIsAWriteFailure) {
  UpdateDownload download(1000);
  Feed(download, Response(publisher.Signed(kProgram)));
  // The download itself is valid, so Finish gets as far as writing and fails there, because the
  // folder "missing" was never made.
  const DownloadResult result = download.Finish(folder.File("missing/Vellumkit.new"), trust);
  EXPECT_EQ(result.outcome, DownloadOutcome::kWriteFailed);
  ASSERT_TRUE(result.write_error.has_value());
  EXPECT_EQ(result.write_error->kind, ErrorKind::WriteFailed);
  EXPECT_EQ(result.write_error->system_error, ENOENT);
}

TEST_F(UpdateDownloadTest, EarlierDownloadIsRemoved) {
  WriteFileBytes(download_file, "an earlier download");
  EXPECT_TRUE(RemoveEarlierDownload(download_file).Ok());
  EXPECT_FALSE(std::filesystem::exists(download_file));
  EXPECT_TRUE(RemoveEarlierDownload(download_file).Ok()) << "a missing file is no failure";

  // A directory under the file's name makes the removal fail, even though it is empty. The error
  // has to name the path, so that the user can find what is in the way.
  std::filesystem::create_directory(download_file);
  const Status refused = RemoveEarlierDownload(download_file);
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.GetError().message.find("Vellumkit.new"), std::string::npos);
}

}  // namespace
}  // namespace vellumkit
