/*
 * Enciphers and deciphers content in chunks with libsodium's secretstream. StreamReader takes one
 * long stream chunk by chunk; SegmentWriter and SegmentReader split the content into segments,
 * each a stream of its own with its own header, so that threads can decipher them independently.
 * In SegmentReader the caller's thread does all the reading and hands out segments in order, while
 * threads decipher into a ring of slots guarded by m_mutex. Both readers place the bytes the
 * caller carries over directly before the new ones, so a note that crosses a border is seen in one
 * piece.
 */
#include "store/strong_chunks.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace vellumkit {

namespace {

using State = crypto_secretstream_xchacha20poly1305_state;

// Threads that decipher segments beside the caller: two keep up with it, which takes what one
// segment holds in about half the time that one thread takes to decipher it.
constexpr std::size_t kMostThreads = 2;
// Up to 8 segments the caller works alone with at most two slots; from 9 on there are two threads
// and three slots.
constexpr std::uint64_t kSegmentsWithoutThreads = 8;

// Buffers and file positions are computed from these constants while libsodium writes by its own,
// so a difference has to stop the build.
static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == kStrongChunkOverhead);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == kStrongStreamHeaderSize);

State* StateIn(StreamState& state) { return reinterpret_cast<State*>(state.Memory()); }

// Rounds up: one byte more than a full chunk makes two chunks, and empty content makes none.
std::uint64_t ChunkCount(std::uint64_t content_size) {
  return (content_size + kStrongChunkSize - 1) / kStrongChunkSize;
}

Error Damaged(std::string_view name, const std::string& why) {
  return Error{ErrorKind::Damaged, std::string(name) + " is damaged: " + why + "."};
}

Error ChangedFrom(std::string_view name, std::uint64_t at) {
  return Damaged(name, "its bytes from " + std::to_string(at) + " on were changed");
}

// What binds a segment to its place: its number, as additional data of each of its chunks.
std::array<unsigned char, 8> SegmentNumber(std::uint64_t segment) {
  std::array<unsigned char, 8> bytes;
  // Lowest byte first whatever the machine, so 258 becomes 2, 1, 0, 0 and so on. Writer and reader
  // must agree on it, or no chunk verifies.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(segment >> (8 * i));
  }
  return bytes;
}

// The final tag marks the end of a stream, which is how a reader tells a complete stream from one
// that was cut.
constexpr unsigned char TagOf(bool last) {
  return last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
              : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
}

}  // namespace

StreamState::StreamState() : m_memory(sizeof(State)) {}

std::span<const unsigned char> DecipheredPiece::After(std::span<const unsigned char> carry,
                                                      std::size_t size) {
  // The carried bytes go into the room kept before the content, so `carry` must not be longer than
  // the carry_room the piece was made with. The span returned points into this piece and lasts
  // until the piece is used again.
  unsigned char* start = Content() - carry.size();
  if (!carry.empty()) std::memmove(start, carry.data(), carry.size());
  return {start, carry.size() + size};
}

StreamReader::StreamReader(const unsigned char* stream_header, const unsigned char* key,
                           std::uint64_t content_size, std::uint64_t offset, std::size_t carry_room,
                           const ByteSource& read, std::string_view name)
    : m_read(read),
      m_name(name),
      m_content_size(content_size),
      m_offset(offset),
      m_chunks(ChunkCount(content_size)),
      m_started(crypto_secretstream_xchacha20poly1305_init_pull(StateIn(m_state), stream_header,
                                                                key) == 0),
      m_cipher(static_cast<std::size_t>(std::min<std::uint64_t>(content_size, kStrongChunkSize)) +
               kStrongChunkOverhead),
      m_pieces{DecipheredPiece(carry_room, kStrongChunkSize),
               DecipheredPiece(carry_room, kStrongChunkSize)} {}

Result<std::span<const unsigned char>> StreamReader::Next(std::span<const unsigned char> carry) {
  // The constructor cannot return an error, so a header that was refused is reported here.
  if (!m_started) return Damaged(m_name, "its header was changed");
  // Full chunks but for the last, which holds the rest. Next must not be called again once the
  // content is used up: the subtraction is unsigned.
  const auto size = static_cast<std::size_t>(
      std::min<std::uint64_t>(kStrongChunkSize, m_content_size - m_chunk * kStrongChunkSize));
  if (Status got = m_read(reinterpret_cast<char*>(m_cipher.data()), size + kStrongChunkOverhead);
      !got) {
    return got.GetError();
  }
  // The two pieces take turns, because `carry` may still point into the one filled by the call
  // before.
  DecipheredPiece& piece = m_pieces[m_chunk % m_pieces.size()];
  unsigned long long deciphered = 0;
  unsigned char tag = 0;
  const bool last = m_chunk + 1 == m_chunks;
  if (crypto_secretstream_xchacha20poly1305_pull(StateIn(m_state), piece.Content(), &deciphered,
                                                 &tag, m_cipher.data(), size + kStrongChunkOverhead,
                                                 nullptr, 0) != 0 ||
      deciphered != size) {
    return ChangedFrom(m_name, m_offset + m_chunk * (kStrongChunkSize + kStrongChunkOverhead));
  }
  // A last chunk without the final tag means the stream went on when it was written; a final tag
  // on an earlier chunk means that the chunks are not those expected here.
  if (tag != TagOf(last)) {
    if (last) return Damaged(m_name, "it was cut short");
    return ChangedFrom(m_name, m_offset + m_chunk * (kStrongChunkSize + kStrongChunkOverhead));
  }
  ++m_chunk;
  return piece.After(carry, size);
}

SegmentReader::SegmentReader(const unsigned char* key, std::uint64_t content_size,
                             std::uint64_t offset, std::size_t carry_room, const ByteSource& read,
                             std::string_view name)
    : m_key(key),
      m_content_size(content_size),
      m_offset(offset),
      m_read(read),
      m_name(name),
      m_segments((content_size + kStrongSegmentSize - 1) / kStrongSegmentSize) {
  // A few segments are deciphered sooner by the caller than threads would be started.
  const std::size_t threads = m_segments > kSegmentsWithoutThreads ? kMostThreads : 0;
  // One for each thread and one for the segment the caller takes notes from; without threads,
  // one more for the segment read next, while the one before holds what the caller carries.
  const auto slots = static_cast<std::size_t>(
      std::min<std::uint64_t>(m_segments, std::max<std::size_t>(threads + 1, 2)));
  m_slots.reserve(slots);
  for (std::size_t i = 0; i < slots; ++i) {
    Slot& slot = m_slots.emplace_back(carry_room);
    // A slot is sized for the first segment it holds. Only the last segment can be shorter, so the
    // later ones that share the slot fit too.
    slot.cipher.resize(kStrongStreamHeaderSize + StrongStreamSize(SegmentSize(i)));
  }
  // All states are allocated before the first thread starts, so running out of memory here leaves
  // no thread running.
  std::vector<StreamState> states(threads);
  for (StreamState& state : states) {
    try {
      m_threads.emplace_back(
          [this, state = std::move(state)]() mutable { DecipherClaimed(state); });
    } catch (const std::system_error&) {
      break;  // the caller deciphers what the threads started cannot
    }
  }
}

SegmentReader::~SegmentReader() {
  {
    // Set under the lock, so that a thread between testing its condition and going to sleep cannot
    // miss the wake-up. A thread at work finishes its segment before it can be joined.
    const std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_readable.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

std::size_t SegmentReader::SegmentSize(std::uint64_t segment) const {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(kStrongSegmentSize, m_content_size - segment * kStrongSegmentSize));
}

// Reads segments in file order into free slots until the ring is full or all are read. It runs on
// the caller's thread only, so m_read needs no lock of its own.
Status SegmentReader::ReadAhead() {
  for (;;) {
    std::uint64_t segment = 0;
    {
      const std::lock_guard lock(m_mutex);
      // Segments from m_released on may still be in use. With three slots and m_released at 1,
      // segments 1 to 3 may be held, and segment 4 has to wait for the slot of segment 1.
      if (m_read_count == m_segments || m_read_count >= m_released + m_slots.size()) {
        return Success();
      }
      segment = m_read_count;
    }
    // No thread touches a slot while it waits to be read into: its segment is not read yet.
    Slot& slot = m_slots[segment % m_slots.size()];
    const std::size_t size = kStrongStreamHeaderSize + StrongStreamSize(SegmentSize(segment));
    if (Status got = m_read(reinterpret_cast<char*>(slot.cipher.data()), size); !got) return got;
    // Reset before m_read_count goes up under the lock: from then on a thread may claim the
    // segment, and it would have its result wiped by a later reset.
    slot.deciphered = false;
    slot.error.reset();
    {
      const std::lock_guard lock(m_mutex);
      ++m_read_count;
    }
    m_readable.notify_one();
  }
}

void SegmentReader::DecipherClaimed(StreamState& state) {
  for (;;) {
    std::uint64_t segment = 0;
    {
      std::unique_lock lock(m_mutex);
      m_readable.wait(lock, [&] { return m_stop || m_claimed < m_read_count; });
      if (m_stop) return;
      // Claiming under the lock gives each segment to one thread. The deciphering itself runs
      // unlocked, so segments may be finished out of order.
      segment = m_claimed++;
    }
    Slot& slot = m_slots[segment % m_slots.size()];
    std::optional<Error> error = Decipher(segment, slot, state);
    {
      const std::lock_guard lock(m_mutex);
      slot.error = std::move(error);
      slot.deciphered = true;
    }
    m_deciphered.notify_one();
  }
}

std::optional<Error> SegmentReader::Decipher(std::uint64_t segment, Slot& slot,
                                             StreamState& state) const {
  const std::size_t size = SegmentSize(segment);
  // Where the segment starts in the file: after the headers and the enciphered content of all
  // segments before it.
  const std::uint64_t at =
      m_offset + kStrongStreamHeaderSize * segment + StrongStreamSize(segment * kStrongSegmentSize);
  const std::array<unsigned char, 8> number = SegmentNumber(segment);
  const unsigned char* cipher = slot.cipher.data() + kStrongStreamHeaderSize;
  unsigned char* plain = slot.plain.Content();
  bool whole = crypto_secretstream_xchacha20poly1305_init_pull(StateIn(state), slot.cipher.data(),
                                                               m_key) == 0;
  std::uint64_t failed_at = at;
  for (std::size_t done = 0; whole && done < size; done += kStrongChunkSize) {
    const std::size_t chunk = std::min(kStrongChunkSize, size - done);
    unsigned long long deciphered = 0;
    unsigned char tag = 0;
    failed_at = at + static_cast<std::uint64_t>(cipher - slot.cipher.data());
    // The segment number is verified with each chunk, so a segment moved to another place fails
    // even though its bytes are intact. Size and tag are looked at only after the chunk has
    // verified.
    whole = crypto_secretstream_xchacha20poly1305_pull(StateIn(state), plain + done, &deciphered,
                                                       &tag, cipher, chunk + kStrongChunkOverhead,
                                                       number.data(), number.size()) == 0 &&
            deciphered == chunk && tag == TagOf(done + chunk == size);
    cipher += chunk + kStrongChunkOverhead;
  }
  if (whole) {
    slot.size = size;
    return std::nullopt;
  }
  // A thread must not throw: a message that cannot be made says less.
  try {
    return ChangedFrom(m_name, failed_at);
  } catch (const std::bad_alloc&) {
    return Error{ErrorKind::OutOfMemory, "Out of memory."};
  }
}

// Gives the next segment's content with `carry` before it. The span stays valid until the
// following call has copied what it carries over, and there must be no more calls than segments.
Result<std::span<const unsigned char>> SegmentReader::Next(std::span<const unsigned char> carry) {
  if (Status read = ReadAhead(); !read) return read.GetError();
  const std::uint64_t segment = m_taken;
  Slot& slot = m_slots[segment % m_slots.size()];
  // No threads, either because there are few segments or because none could be started. A single
  // started thread is enough to take the other branch, as it claims every segment.
  if (m_threads.empty()) {
    slot.error = Decipher(segment, slot, m_own_state);
    slot.deciphered = true;
  } else {
    std::unique_lock lock(m_mutex);
    m_deciphered.wait(lock, [&] { return slot.deciphered; });
  }
  if (slot.error) return *slot.error;
  const std::span<const unsigned char> bytes = slot.plain.After(carry, slot.size);
  {
    // The slot of the segment before, where `carry` may lie, is free again.
    const std::lock_guard lock(m_mutex);
    // The segment just handed out stays reserved, since the caller reads from it; only those
    // before it are given up. `carry` has been copied by After by now, so its slot may be
    // overwritten.
    m_released = segment;
    ++m_taken;
  }
  // Refills the freed slot at once, so that the threads have work while the caller goes through
  // these bytes.
  if (Status read = ReadAhead(); !read) return read.GetError();
  return bytes;
}

SegmentWriter::SegmentWriter(const unsigned char* key, std::uint64_t content_size,
                             const std::function<void(std::string_view)>& write)
    : m_key(key),
      m_content_size(content_size),
      m_write(write),
      m_plain(kStrongChunkSize),
      m_segment(kStrongStreamHeaderSize +
                StrongStreamSize(std::min<std::uint64_t>(content_size, kStrongSegmentSize))) {}

// Collects data of any size into chunks. The sizes of all calls must add up to the content_size
// given at the start, because reaching it is what seals a last chunk that is not full.
void SegmentWriter::Put(const void* data, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const std::size_t taken = std::min(size, kStrongChunkSize - m_filled);
    std::memcpy(m_plain.data() + m_filled, from, taken);
    m_filled += taken;
    m_done += taken;
    from += taken;
    size -= taken;
    if (m_filled == kStrongChunkSize || m_done == m_content_size) Seal();
  }
}

void SegmentWriter::Seal() {
  const std::uint64_t segment = m_chunk / kStrongSegmentChunks;
  // A new segment begins: init_push makes a fresh header at the front of the buffer, and the
  // chunks follow it.
  if (m_chunk % kStrongSegmentChunks == 0) {
    crypto_secretstream_xchacha20poly1305_init_push(StateIn(m_state), m_segment.data(), m_key);
    m_sealed = kStrongStreamHeaderSize;
  }
  const bool last =
      m_chunk % kStrongSegmentChunks == kStrongSegmentChunks - 1 || m_done == m_content_size;
  const std::array<unsigned char, 8> number = SegmentNumber(segment);
  unsigned long long written = 0;
  crypto_secretstream_xchacha20poly1305_push(StateIn(m_state), m_segment.data() + m_sealed,
                                             &written, m_plain.data(), m_filled, number.data(),
                                             number.size(), TagOf(last));
  m_sealed += static_cast<std::size_t>(written);
  m_filled = 0;
  ++m_chunk;
  // A segment is written in one call once its final chunk is sealed; the buffer is then reused for
  // the next one.
  if (last) m_write({reinterpret_cast<const char*>(m_segment.data()), m_sealed});
}

}  // namespace vellumkit
