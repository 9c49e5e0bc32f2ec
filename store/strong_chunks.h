#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/guarded_buffer.h"
#include "base/result.h"

namespace vellumkit {

// The body of a strong file: its content (the notes, or in version 1 the records) enciphered and
// authenticated with XChaCha20-Poly1305 by libsodium's secretstream, in chunks of
// kStrongChunkSize bytes; the last chunk of a stream may hold fewer (at least one) and carries the
// final tag.
//
// Version 1 enciphers the whole content as one stream, whose secretstream header stands in the
// file's header. Version 2 cuts the content into segments of kStrongSegmentSize bytes (the last
// one holds the rest) and enciphers each as a stream of its own: its secretstream header, then
// its chunks, each with the segment's number (8 bytes, little-endian) as additional data, so that
// no segment reads in the place of another. The segments can be deciphered side by side, which
// the single stream of version 1 cannot: the cipher alone takes about as long as a whole load of
// the plain form.
inline constexpr std::size_t kStrongChunkSize = 64u << 10;
// What each chunk adds to its bytes: the tag and the authenticator.
inline constexpr std::size_t kStrongChunkOverhead = 17;
inline constexpr std::size_t kStrongStreamHeaderSize = 24;
inline constexpr std::size_t kStrongSegmentChunks = 2;
inline constexpr std::size_t kStrongSegmentSize = kStrongSegmentChunks * kStrongChunkSize;

// The bytes that content of `content_size` bytes takes enciphered as one stream (version 1) or in
// segments (version 2).
constexpr std::uint64_t StrongStreamSize(std::uint64_t content_size) {
  const std::uint64_t chunks = (content_size + kStrongChunkSize - 1) / kStrongChunkSize;
  return content_size + chunks * kStrongChunkOverhead;
}
constexpr std::uint64_t StrongSegmentsSize(std::uint64_t content_size) {
  const std::uint64_t segments = (content_size + kStrongSegmentSize - 1) / kStrongSegmentSize;
  return StrongStreamSize(content_size) + segments * kStrongStreamHeaderSize;
}

// Hands the next `size` bytes of a file over into `into`.
using ByteSource = std::function<Status(char* into, std::size_t size)>;

// The secretstream state holds a key of its own, so it lives in guarded memory.
class StreamState {
 public:
  StreamState();
  unsigned char* Memory() { return m_memory.Data(); }

 private:
  GuardedBuffer m_memory;
};

// Where deciphered content is given to its reader: `carry_room` bytes of room before it for what
// the reader carries over from the last piece, which may lie in that piece.
class DecipheredPiece {
 public:
  explicit DecipheredPiece(std::size_t carry_room, std::size_t size)
      : m_carry_room(carry_room), m_bytes(carry_room + size) {}
  unsigned char* Content() { return m_bytes.data() + m_carry_room; }
  // The piece's `size` bytes of content right after a copy of `carry`.
  std::span<const unsigned char> After(std::span<const unsigned char> carry, std::size_t size);

 private:
  std::size_t m_carry_room;
  std::vector<unsigned char> m_bytes;
};

// Deciphers the single stream of version 1, chunk by chunk as the caller asks.
class StreamReader {
 public:
  // The content of `content_size` bytes is read from `read` and deciphered under `key` (32
  // bytes) with the secretstream header `stream_header`; it begins at `offset` in the file
  // `name`, as the messages say. Both pointers must outlive the reader.
  StreamReader(const unsigned char* stream_header, const unsigned char* key,
               std::uint64_t content_size, std::uint64_t offset, std::size_t carry_room,
               const ByteSource& read, std::string_view name);

  bool Done() const { return m_chunk == m_chunks; }
  // The next chunk's bytes right after a copy of `carry` (at most carry_room bytes, which may lie
  // in the bytes the last call gave): one run of bytes that lasts until the next call.
  // ErrorKind::Damaged for a chunk changed, missing or out of place.
  Result<std::span<const unsigned char>> Next(std::span<const unsigned char> carry);

 private:
  const ByteSource& m_read;
  std::string_view m_name;
  std::uint64_t m_content_size;
  std::uint64_t m_offset;
  std::uint64_t m_chunks;
  std::uint64_t m_chunk = 0;
  StreamState m_state;
  bool m_started;
  std::vector<unsigned char> m_cipher;
  std::array<DecipheredPiece, 2> m_pieces;
};

// Deciphers the segments of version 2 in order. The caller reads them a few ahead, and threads of
// the reader's own decipher those read while the caller takes out what the segments before them
// hold; where no thread can be had, the caller deciphers each segment as it asks for it.
class SegmentReader {
 public:
  // As StreamReader, the key of all the segments `key`.
  SegmentReader(const unsigned char* key, std::uint64_t content_size, std::uint64_t offset,
                std::size_t carry_room, const ByteSource& read, std::string_view name);
  SegmentReader(const SegmentReader&) = delete;
  SegmentReader& operator=(const SegmentReader&) = delete;
  ~SegmentReader();

  bool Done() const { return m_taken == m_segments; }
  // The next segment's bytes right after a copy of `carry`, as StreamReader::Next.
  Result<std::span<const unsigned char>> Next(std::span<const unsigned char> carry);

 private:
  struct Slot {
    explicit Slot(std::size_t carry_room) : plain(carry_room, kStrongSegmentSize) {}
    std::vector<unsigned char> cipher;
    DecipheredPiece plain;
    std::size_t size = 0;
    std::optional<Error> error;
    bool deciphered = false;
  };

  std::size_t SegmentSize(std::uint64_t segment) const;
  Status ReadAhead();
  void DecipherClaimed(StreamState& state);
  std::optional<Error> Decipher(std::uint64_t segment, Slot& slot, StreamState& state) const;

  const unsigned char* m_key;
  std::uint64_t m_content_size;
  std::uint64_t m_offset;
  const ByteSource& m_read;
  std::string m_name;
  std::uint64_t m_segments;
  std::vector<Slot> m_slots;

  // Segment k lives in slot k % m_slots.size() from its reading until it is released, after the
  // caller has taken the segment that follows it.
  std::mutex m_mutex;
  std::condition_variable m_readable;    // for the threads: a segment was read
  std::condition_variable m_deciphered;  // for the caller: a segment was deciphered
  std::uint64_t m_read_count = 0;        // segments read into their slot
  std::uint64_t m_claimed = 0;           // segments a thread has begun to decipher
  std::uint64_t m_released = 0;          // segments whose slot is free again
  std::uint64_t m_taken = 0;             // segments given to the caller
  bool m_stop = false;
  std::vector<std::thread> m_threads;
  StreamState m_own_state;  // for the caller, where it deciphers itself
};

// Gathers the content into segments and chunks and enciphers each chunk as it fills, handing each
// segment to `write` as it is done.
class SegmentWriter {
 public:
  // `key` (32 bytes) must outlive the writer; the content's `content_size` bytes are to be put.
  SegmentWriter(const unsigned char* key, std::uint64_t content_size,
                const std::function<void(std::string_view)>& write);
  void Put(const void* data, std::size_t size);

 private:
  void Seal();

  const unsigned char* m_key;
  std::uint64_t m_content_size;
  const std::function<void(std::string_view)>& m_write;
  StreamState m_state;
  std::vector<unsigned char> m_plain;
  std::vector<unsigned char> m_segment;
  std::size_t m_filled = 0;
  std::size_t m_sealed = 0;
  std::uint64_t m_done = 0;
  std::uint64_t m_chunk = 0;
};

}  // namespace vellumkit
