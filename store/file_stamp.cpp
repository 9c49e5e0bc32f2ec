/*
 * Records what a regular file looked like and tells later whether it differs. ChangeSince goes by
 * stat alone where it can; when the size is equal but the time or inode is not, it calls
 * StampFile, which reads the whole file through HashFile into a ContentHash. ContentHash passes
 * full 32-byte stripes to four lanes and keeps the remainder in its buffer; Value mixes both
 * without altering them, so more bytes may follow a call to it.
 */
#include "store/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace vellumkit {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// `bits` must lie between 1 and 63, since a shift by 64 is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t Read64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::uint64_t Round(std::uint64_t accumulator, std::uint64_t lane) {
  return RotateLeft(accumulator + lane * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t accumulator) {
  return (hash ^ Round(0, accumulator)) * kPrime1 + kPrime4;
}

// The hash of a file's bytes, read in large blocks; 0 when it cannot be read.
std::uint64_t HashFile(int fd) {
  std::vector<unsigned char> block(1 << 20);
  ContentHash hash;
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) return 0;
    if (got == 0) return hash.Value();
    hash.Add(block.data(), static_cast<std::size_t>(got));
  }
}

FileStamp StampOf(int fd, const struct stat& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified_ns =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  // Without a descriptor the hash stays 0, and ChangeSince would report a merely touched file as
  // changed until the caller fills it in.
  if (fd >= 0) stamp.hash = HashFile(fd);
  return stamp;
}

}  // namespace

ContentHash::ContentHash() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

const unsigned char* ContentHash::AddStripes(const unsigned char* p, const unsigned char* end) {
  // The lanes stay in registers over the loop: the bytes could alias them as members.
  std::uint64_t v1 = m_lanes[0], v2 = m_lanes[1], v3 = m_lanes[2], v4 = m_lanes[3];
  for (; p + sizeof m_buffer <= end; p += sizeof m_buffer) {
    v1 = Round(v1, Read64(p));
    v2 = Round(v2, Read64(p + 8));
    v3 = Round(v3, Read64(p + 16));
    v4 = Round(v4, Read64(p + 24));
  }
  m_lanes[0] = v1;
  m_lanes[1] = v2;
  m_lanes[2] = v3;
  m_lanes[3] = v4;
  return p;
}

void ContentHash::Add(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  const unsigned char* const end = p + size;
  m_total += size;
  // Strictly less: a buffer that becomes full is taken in at once, so between calls it holds at
  // most 31 bytes.
  if (m_buffered + size < sizeof m_buffer) {
    // An empty view may have a null pointer, which memcpy must not get.
    if (size > 0) std::memcpy(m_buffer + m_buffered, p, size);
    m_buffered += size;
    return;
  }
  // With 20 bytes buffered and 50 given, 12 complete the stripe, 32 go straight to the lanes and 6
  // are kept.
  if (m_buffered > 0) {
    const std::size_t fill = sizeof m_buffer - m_buffered;
    std::memcpy(m_buffer + m_buffered, p, fill);
    AddStripes(m_buffer, m_buffer + sizeof m_buffer);
    p += fill;
  }
  p = AddStripes(p, end);
  m_buffered = static_cast<std::size_t>(end - p);
  if (m_buffered > 0) std::memcpy(m_buffer, p, m_buffered);
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t hash;
  // Below 32 bytes no stripe has reached the lanes, so they are left out.
  if (m_total >= sizeof m_buffer) {
    const auto [v1, v2, v3, v4] = m_lanes;
    hash = RotateLeft(v1, 1) + RotateLeft(v2, 7) + RotateLeft(v3, 12) + RotateLeft(v4, 18);
    hash = Merge(Merge(Merge(Merge(hash, v1), v2), v3), v4);
  } else {
    hash = kPrime5;
  }
  hash += m_total;
  const unsigned char* p = m_buffer;
  const unsigned char* const end = m_buffer + m_buffered;
  // The rest of at most 31 bytes goes by eights, a four and singles: 15 bytes are 8, 4 and three
  // times 1.
  for (; p + 8 <= end; p += 8)
    hash = RotateLeft(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (p + 4 <= end) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    hash = RotateLeft(hash ^ (word * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = RotateLeft(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

FileStamp StatFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return StampOf(-1, info);
}

FileStamp StampFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path names a pipe without a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat info {};
  FileStamp stamp;
  // fstat asks the open descriptor, so metadata and bytes belong to one file even if the path is
  // replaced meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) stamp = StampOf(fd, info);
  ::close(fd);
  return stamp;
}

FileChange ChangeSince(FileStamp& seen, const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return seen.exists ? FileChange::kDeleted : FileChange::kUnchanged;
  }
  if (!seen.exists) return FileChange::kChanged;
  FileStamp now = StampOf(-1, info);
  const bool replaced = now.device != seen.device || now.inode != seen.inode;
  if (now.size != seen.size) return replaced ? FileChange::kReplaced : FileChange::kChanged;
  if (!replaced && now.modified_ns == seen.modified_ns) return FileChange::kUnchanged;
  // Touched, or written anew with as many bytes: only the bytes can tell.
  now = StampFile(path);
  if (!now.exists || now.hash != seen.hash) {
    return replaced ? FileChange::kReplaced : FileChange::kChanged;
  }
  // The new time and inode are kept, so the next call can stop at the stat instead of hashing
  // again.
  seen = now;
  return FileChange::kUnchanged;
}

}  // namespace vellumkit
