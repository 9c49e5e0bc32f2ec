#pragma once

#include <cstddef>
#include <string>

namespace vellumkit {

// Bytes in libsodium's guarded memory, for passwords and keys: kept out of swap, fenced by
// pages that may not be touched, and wiped when freed. Each buffer takes a few pages of its
// own, so a program holds only a handful.
class GuardedBuffer {
 public:
  GuardedBuffer() = default;
  // `size` bytes, all zero; std::bad_alloc when the memory cannot be had.
  explicit GuardedBuffer(std::size_t size);
  GuardedBuffer(GuardedBuffer&& other) noexcept;
  GuardedBuffer& operator=(GuardedBuffer&& other) noexcept;
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer();

  unsigned char* Data() { return m_data; }
  const unsigned char* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }

 private:
  void Free() noexcept;
  unsigned char* m_data = nullptr;
  std::size_t m_size = 0;
};

// Overwrites the bytes in a way the compiler may not drop, for a copy of a secret that had to
// pass through ordinary memory.
void WipeBytes(void* data, std::size_t size) noexcept;
void WipeString(std::string& text) noexcept;

}  // namespace vellumkit
