#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "base/guarded_buffer.h"
#include "base/result.h"

namespace vellumkit {

// How hard Argon2id works for the key of a strong database file.
struct KdfLimits {
  std::uint32_t passes;
  std::uint64_t memory;  // bytes
  friend bool operator==(const KdfLimits&, const KdfLimits&) = default;
};

// What every save asks: about a quarter of a second on a desktop of 2023.
inline constexpr KdfLimits kStrongSaveLimits{3, 128u << 20};
// A file that asks for less than libsodium's interactive limits, or for more than its
// sensitive ones, is refused before anything is derived.
inline constexpr KdfLimits kStrongLeastLimits{2, 64u << 20};
inline constexpr KdfLimits kStrongMostLimits{4, 1u << 30};

// Whether a file's header may ask for `limits`; ErrorKind::Damaged, saying so of the file
// `name`, when it may not.
Status CheckRequestedLimits(const KdfLimits& limits, std::string_view name);

struct KdfParameters {
  KdfLimits limits;
  std::array<unsigned char, 16> salt;
  friend bool operator==(const KdfParameters&, const KdfParameters&) = default;
};

// The key of one strong file, in guarded memory: what Argon2id derived from the password with
// the file's parameters.
class StrongKey {
 public:
  // ErrorKind::OutOfMemory when the derivation cannot have the memory it asks for.
  static Result<StrongKey> Derive(std::string_view password, const KdfParameters& parameters);
  // The key of a new save: a fresh random salt and kStrongSaveLimits.
  static Result<StrongKey> ForNewSave(std::string_view password);
  // 64 bytes of key material made elsewhere, taken as if Argon2id had derived them: lets the
  // fuzzer and the tests make files without paying for the derivation.
  static StrongKey FromMaterial(const KdfParameters& parameters, std::string_view material);

  StrongKey Copy() const;
  const KdfParameters& Parameters() const { return m_parameters; }
  // The first half enciphers the notes, the second proves the password in the header.
  const unsigned char* StreamKey() const { return m_material.Data(); }
  const unsigned char* CheckKey() const { return m_material.Data() + 32; }

 private:
  StrongKey(const KdfParameters& parameters, GuardedBuffer material)
      : m_parameters(parameters), m_material(std::move(material)) {}
  KdfParameters m_parameters;
  GuardedBuffer m_material;
};

// Gives the key for the parameters that a file's header names.
using StrongKeySource = std::function<Result<StrongKey>(const KdfParameters& parameters)>;
// Derives it from `password`, which must outlive the source; an empty one is a wrong password.
StrongKeySource KeyOfPassword(std::string_view password);
// Hands out copies of `key`, which must outlive the source, whatever the header names: a
// reader that must not pay for the derivation again (a benchmark, a test).
StrongKeySource KnownKey(const StrongKey& key);

// Starts libsodium, once for the process; ErrorKind::OutOfMemory when it cannot start.
Status StartCryptography();

}  // namespace vellumkit
