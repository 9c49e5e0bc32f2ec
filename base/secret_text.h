#pragma once

#include <string_view>

#include "base/guarded_buffer.h"

namespace vellumkit {

// A password held in memory: in guarded memory (see GuardedBuffer), never copied by
// accident, and wiped when replaced or destroyed.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) { Assign(text); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept = default;
  SecretText& operator=(SecretText&& other) noexcept = default;
  ~SecretText() = default;

  std::string_view View() const {
    return {reinterpret_cast<const char*>(m_bytes.Data()), m_bytes.Size()};
  }
  bool Empty() const { return m_bytes.Size() == 0; }
  // std::bad_alloc when no guarded memory can be had; the old text stays then.
  void Assign(std::string_view text);

 private:
  GuardedBuffer m_bytes;
};

}  // namespace vellumkit
