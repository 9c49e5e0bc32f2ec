#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumkit {

// What the program saw of a file when it last read or wrote it: enough to tell, later and
// cheaply, whether somebody else has changed, replaced or deleted it since.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  // A hash of the bytes, asked for only when the rest cannot decide (the time changed, the
  // size did not).
  std::uint64_t hash = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file at `path` as it is now; `exists` false when nothing readable is there.
FileStamp StampFile(const std::string& path);
// The same without the hash, which a caller that reads or writes the bytes anyway takes
// from them (ContentHash) rather than reading the file once more.
FileStamp StatFile(const std::string& path);

enum class FileChange { kUnchanged, kChanged, kReplaced, kDeleted };

// How the file at `path` differs from `seen`: one stat, and a hash of the bytes only when the
// file was touched without a change of its size. `seen` is brought up to date when the bytes
// turn out the same.
FileChange ChangeSince(FileStamp& seen, const std::string& path);

// A fast 64-bit hash (xxHash64) of bytes given piece by piece, not for secrets: the same
// however the bytes are split.
class ContentHash {
 public:
  ContentHash();
  void Add(const void* data, std::size_t size);
  void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
  std::uint64_t Value() const;

 private:
  // Takes in the whole 32-byte stripes from `p` on; returns where they end.
  const unsigned char* AddStripes(const unsigned char* p, const unsigned char* end);

  std::uint64_t m_lanes[4];
  std::uint64_t m_total = 0;
  unsigned char m_buffer[32];
  std::size_t m_buffered = 0;
};

}  // namespace vellumkit
