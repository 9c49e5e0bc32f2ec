#include "base/guarded_buffer.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

namespace vellumkit {

GuardedBuffer::GuardedBuffer(std::size_t size) {
  if (size == 0) return;
  // libsodium learns the page size in its initialisation, which its allocator relies on.
  if (sodium_init() < 0) throw std::bad_alloc();
  void* data = sodium_malloc(size);
  if (!data) throw std::bad_alloc();
  std::memset(data, 0, size);
  m_data = static_cast<unsigned char*>(data);
  m_size = size;
}

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& other) noexcept {
  if (this != &other) {
    Free();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

GuardedBuffer::~GuardedBuffer() { Free(); }

void GuardedBuffer::Free() noexcept {
  // sodium_free wipes the bytes before it gives the pages back.
  if (m_data) sodium_free(m_data);
  m_data = nullptr;
  m_size = 0;
}

void WipeBytes(void* data, std::size_t size) noexcept {
  if (size > 0) sodium_memzero(data, size);
}

void WipeString(std::string& text) noexcept {
  WipeBytes(text.data(), text.size());
  text.clear();
}

}  // namespace vellumkit
