/*
 * Checks the text side of the update exchange without a socket: the names and addresses derived
 * from the program's path, the requests built from them, and the reading of the server's answers.
 * An answer counts only with a status line of 200; after that the version is read as a number from
 * the body, or the size from the header lines. Whatever cannot be read becomes 0 or "not
 * available" and never an error.
 */
#include "services/update_exchange.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumkit {
namespace {

using namespace std::string_literals;

TEST(UpdateExchange, NamesComeFromTheProgramFile) {
  struct Case {
    const char* program_file;
    UpdateServer server;
    const char* program_name;
    const char* download_file;
    const char* version_address;
    const char* program_address;
  };
  // The program name is the file name without its extension, in lower case, and the addresses use
  // it; the download file keeps the original case and folder. Port 80 is left out of an address,
  // 8080 is written. CR, LF and spaces are escaped in addresses only, so a file name cannot start
  // a new line in a request.
  const Case cases[] = {
      {"/opt/Vellumkit/Vellumkit",
       {"updates.example.org", 80},
       "vellumkit",
       "/opt/Vellumkit/Vellumkit.new",
       "http://updates.example.org/files/vellumkit.ver",
       "http://updates.example.org/files/vellumkit.new"},
      {"/home/ann/bin/Notes.bin",
       {"updates.example.org", 80},
       "notes",
       "/home/ann/bin/Notes.new",
       "http://updates.example.org/files/notes.ver",
       "http://updates.example.org/files/notes.new"},
      {"/build/vellumkit",
       {"127.0.0.1", 8080},
       "vellumkit",
       "/build/vellumkit.new",
       "http://127.0.0.1:8080/files/vellumkit.ver",
       "http://127.0.0.1:8080/files/vellumkit.new"},
      // A name that would break the request line is written the way addresses write it.
      {"/tmp/My Notes",
       {"h", 80},
       "my notes",
       "/tmp/My Notes.new",
       "http://h/files/my%20notes.ver",
       "http://h/files/my%20notes.new"},
      {"/tmp/a\r\nHost: x",
       {"h", 80},
       "a\r\nhost: x",
       "/tmp/a\r\nHost: x.new",
       "http://h/files/a%0D%0Ahost:%20x.ver",
       "http://h/files/a%0D%0Ahost:%20x.new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program_file);
    const UpdateNames names = MakeUpdateNames(c.program_file, c.server);
    EXPECT_EQ(names.program_name, c.program_name);
    // Asking for the name alone must give the same result as the full set of names, since a signed
    // statement is matched against it exactly.
    EXPECT_EQ(UpdateProgramName(c.program_file), c.program_name);
    EXPECT_EQ(names.download_file, c.download_file);
    EXPECT_EQ(names.version_address, c.version_address);
    EXPECT_EQ(names.program_address, c.program_address);
  }
}

// The version and size requests end in three CR LF pairs, the download request in two. The first
// pair ends the request line and the second is the empty line that completes the request.
TEST(UpdateExchange, RequestsByteForByte) {
  const UpdateNames names = MakeUpdateNames("/opt/Vellumkit", {"vellumkit.example.org", 80});
  EXPECT_EQ(VersionRequest(names),
            "GET http://vellumkit.example.org/files/vellumkit.ver HTTP/1.0\r\n\r\n\r\n");
  EXPECT_EQ(SizeRequest(names),
            "HEAD http://vellumkit.example.org/files/vellumkit.new HTTP/1.0\r\n\r\n\r\n");
  EXPECT_EQ(DownloadRequest(names),
            "GET http://vellumkit.example.org/files/vellumkit.new HTTP/1.0\r\n\r\n");
}

TEST(UpdateExchange, ReadsNumbersLikeAGeneralConversion) {
  // The longest leading number counts and the rest is ignored: "1.2.3" gives 1.2, and "1e" gives 1
  // because its exponent has no digits. "0x10" stops after the 0. Words such as "inf" and the
  // overflowing "1e999" give 0, so an infinite version cannot come out of an answer. A result of 0
  // does not tell a real zero from unreadable text.
  const std::pair<std::string, double> cases[] = {
      {"1.2", 1.2}, {"  1.3abc", 1.3}, {"\r\n\t2", 2},  {"+1.5", 1.5}, {"-1", -1},  {".5", 0.5},
      {"1.", 1},    {"1.2.3", 1.2},    {"1,5", 1},      {"1e1", 10},   {"1e", 1},   {"", 0},
      {"abc", 0},   {".", 0},          {"inf", 0},      {"nan", 0},    {"0x10", 0}, {"--1", 0},
      {"- 1", 0},   {"1e999", 0},      {"007.50", 7.5},
  };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(ReadNumber(text), number) << '"' << text << '"';
  }
}

TEST(UpdateExchange, ServerVersionAgainstTheRunningOne) {
  const std::string header = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  // Header lines that make the empty line end after `length` characters.
  const auto header_of_length = [](std::size_t length) {
    const std::string start = "HTTP/1.0 200 OK\r\nX-Padding: ";
    // The fixed start takes 28 characters and the closing line ends 4, so a length of 258 needs
    // 226 of padding. A length below 32 would wrap around, as the subtraction is unsigned.
    return start + std::string(length - start.size() - 4, 'p') + "\r\n\r\n";
  };
  struct Case {
    const char* label;
    std::string received;
    VersionVerdict verdict;
  };
  // Only the first 259 characters are looked at. With a header of 257, "1.3" occupies characters
  // 258 to 260, so "1." is read as 1, which is below 1.2. A NUL ends the text as well: before the
  // empty line it hides the body, inside the body it cuts the number. Zero is what garbage reads
  // as, so it names no version, while -2 is a number and merely smaller.
  const Case cases[] = {
      {"equal", header + "1.2", VersionVerdict::kLatest},
      {"greater", header + "1.21", VersionVerdict::kNewer},
      {"smaller", header + "1.1", VersionVerdict::kLatest},
      {"compared as numbers", header + "1.10", VersionVerdict::kLatest},
      {"with a line end and more", header + "  1.3\r\nnotes\r\n", VersionVerdict::kNewer},
      {"garbage", header + "garbage", VersionVerdict::kNotAvailable},
      {"zero", header + "0", VersionVerdict::kNotAvailable},
      {"negative", header + "-2", VersionVerdict::kLatest},
      {"no body: it came in a later block", header, VersionVerdict::kNotAvailable},
      {"no empty line", "HTTP/1.0 200 OK\r\n1.3", VersionVerdict::kNotAvailable},
      {"nothing received", "", VersionVerdict::kNotAvailable},
      {"an error page", "HTTP/1.0 404 Not Found\r\n\r\n<html>Not here</html>",
       VersionVerdict::kNotAvailable},
      {"an error page that holds a number", "HTTP/1.0 500 Server Error\r\n\r\n2 errors",
       VersionVerdict::kNotAvailable},
      {"a redirection with a version", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n1.3",
       VersionVerdict::kNotAvailable},
      {"no status line", "\r\n\r\n1.3", VersionVerdict::kNotAvailable},
      {"a NUL before the empty line", "HTTP/1.0 200 OK\0\r\n\r\n1.3"s,
       VersionVerdict::kNotAvailable},
      {"a NUL inside the body",
       header + "1.\0"
                "9"s,
       VersionVerdict::kLatest},
      {"body starts at character 259", header_of_length(258) + "2", VersionVerdict::kNewer},
      {"body starts at character 260", header_of_length(259) + "2", VersionVerdict::kNotAvailable},
      {"body cut at character 259", header_of_length(257) + "1.3", VersionVerdict::kLatest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.received, "1.2"), c.verdict) << c.label;
  }
}

TEST(UpdateExchange, SizeFromTheContentLengthField) {
  const std::string ok = "HTTP/1.0 200 OK\r\n";
  // The field name must match in case, and the first such field wins. A result of 0 means that no
  // size is known, so negative and unreadable values end there too. 1e300 is held at 2^53, up to
  // which a double represents whole numbers exactly. Unlike in the version answer, a NUL does not
  // stop the search.
  const std::pair<std::string, std::int64_t> cases[] = {
      {ok + "Content-Length: 123456\r\nServer: x\r\n\r\n", 123456},
      {ok + "Content-Length:77", 77},  // up to the end when no CR LF follows
      {ok + "content-length: 123456\r\n\r\n", 0},
      {ok + "CONTENT-LENGTH: 123456\r\n\r\n", 0},
      {ok + "\r\n", 0},
      {ok + "Content-Length: 10\r\nContent-Length: 20\r\n", 10},
      {ok + "Content-Length: \r\n20\r\n", 0},  // the number must stand before the line end
      {ok + "Content-Length: 12.5\r\n", 12},   // halves go to the even number
      {ok + "Content-Length: 13.5\r\n", 14},
      {ok + "Content-Length: 0.4\r\n", 0},
      {ok + "Content-Length: -5\r\n", 0},
      {ok + "Content-Length: many\r\n", 0},
      {ok + "Content-Length: 1e300\r\n", std::int64_t{1} << 53},
      {ok + "\xff\xfe garbage \0 Content-Length: 9"s, 9},
      // Only a successful answer states the program's size.
      {"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 9\r\n\r\n", 0},
      {"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\n", 0},
      {"Content-Length: 9\r\n\r\n", 0},
  };
  for (const auto& [received, size] : cases) {
    EXPECT_EQ(ReadContentLength(received), size) << received;
  }
}

TEST(UpdateExchange, OnlyTheStatus200IsAnAnswer) {
  // The accepted form is "HTTP/1.", one digit, a single space, "200", then a space or the line
  // end. The CR LF must already be in the block: "HTTP/1.0 200" alone could still go on as "2000".
  // A redirection is refused even when a version follows it.
  const std::pair<std::string_view, bool> cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\n1.3", true},
      {"HTTP/1.1 200 OK\r\n", true},
      {"HTTP/1.0 200\r\n\r\n", true},
      {"HTTP/1.0 200 \r\n", true},
      {"HTTP/1.0 301 Moved Permanently\r\n", false},
      {"HTTP/1.0 302 Found\r\nLocation: http://evil.example/\r\n\r\n1.3", false},
      {"HTTP/1.0 304 Not Modified\r\n", false},
      {"HTTP/1.0 404 Not Found\r\n\r\n1.3", false},
      {"HTTP/1.0 500 Internal Server Error\r\n", false},
      {"HTTP/1.0 2000 OK\r\n", false},
      {"HTTP/1.0 20 OK\r\n", false},
      {"HTTP/1.0 200OK\r\n", false},
      {"HTTP/1.0  200 OK\r\n", false},
      {"HTTP/1.0 200", false},  // the line goes on in a block that never came
      {"HTTP/2 200 OK\r\n", false},
      {"HTTP/1.x 200 OK\r\n", false},
      {"http/1.0 200 OK\r\n", false},
      {" HTTP/1.0 200 OK\r\n", false},
      {"ICY 200 OK\r\n", false},
      {"\r\n\r\n1.3", false},
      {"1.3", false},
      {"", false},
  };
  for (const auto& [response, answer] : cases) {
    EXPECT_EQ(IsSuccessfulAnswer(response), answer) << response;
  }
}

}  // namespace
}  // namespace vellumkit
