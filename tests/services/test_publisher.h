#pragma once

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "services/update_signature.h"

namespace vellumkit::testing {

// A key pair made for one test, standing in for the publisher.
class TestPublisher {
 public:
  TestPublisher() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    crypto_sign_keypair(m_public.data(), m_secret.data());
  }

  const PublisherKey& Key() const { return m_public; }

  // `program` signed as the version `version` of the program `name`, as the publisher
  // puts it on the server.
  std::string Signed(std::string_view program, std::string_view version = "1.3",
                     std::string_view name = "vellumkit") const {
    return SignedAsIs(SignedContent(name, version, program));
  }

  // Any `content` followed by its signature.
  std::string SignedAsIs(std::string_view content) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                         m_secret.data());
    return std::string(content) +
           std::string(reinterpret_cast<const char*>(signature.data()), signature.size());
  }

 private:
  PublisherKey m_public{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_secret{};
};

}  // namespace vellumkit::testing
