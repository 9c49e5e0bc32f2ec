#include "store/secret_text.h"

namespace vellumkit {

SecretText::SecretText(SecretText&& other) noexcept : m_text(other.m_text) { other.Wipe(); }

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    Assign(other.m_text);
    other.Wipe();
  }
  return *this;
}

void SecretText::Assign(std::string_view text) {
  Wipe();
  m_text.assign(text);
}

void SecretText::Wipe() noexcept {
  // Written through a volatile pointer so the compiler cannot drop the stores.
  volatile char* bytes = m_text.data();
  for (std::size_t i = 0; i < m_text.size(); ++i) bytes[i] = 0;
  m_text.clear();
}

}  // namespace vellumkit
