#pragma once

#include <string>
#include <string_view>

namespace vellumkit {

// A password held in memory: never copied by accident, and wiped when replaced or destroyed.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) : m_text(text) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText() { Wipe(); }

  std::string_view View() const { return m_text; }
  bool Empty() const { return m_text.empty(); }
  void Assign(std::string_view text);

 private:
  void Wipe() noexcept;
  std::string m_text;
};

}  // namespace vellumkit
