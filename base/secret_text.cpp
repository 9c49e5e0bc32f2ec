#include "base/secret_text.h"

#include <algorithm>

namespace vellumkit {

void SecretText::Assign(std::string_view text) {
  // The new text is copied before the old one goes: `text` may be a view of it.
  GuardedBuffer bytes(text.size());
  std::copy(text.begin(), text.end(), bytes.Data());
  m_bytes = std::move(bytes);
}

}  // namespace vellumkit
