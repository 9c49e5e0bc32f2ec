/*
 * Turns a password and a file's parameters into 64 bytes of key material with Argon2id, held in a
 * guarded buffer whose halves serve as two keys. A reader passes the limits from a header through
 * CheckRequestedLimits first, since Derive takes them as they come. For a save, the library is
 * started, a salt is drawn, and then the same derivation runs. The two source functions wrap this
 * behind one call, so a reader need not know whether its key is derived or copied.
 */
#include "store/strong_key.h"

#include <sodium.h>

#include <algorithm>
#include <new>
#include <string>

namespace vellumkit {

namespace {

constexpr unsigned char kArgon2id = crypto_pwhash_ALG_ARGON2ID13;
constexpr std::size_t kKeySize = crypto_secretstream_xchacha20poly1305_KEYBYTES;
// 2 * 32 = 64 bytes; CheckKey in the header counts on the second half starting at byte 32.
constexpr std::size_t kMaterialSize = 2 * kKeySize;

// The header writes these limits as plain numbers without including sodium.h; the build stops if
// they and the library's constants part.
static_assert(kStrongLeastLimits ==
              KdfLimits{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
static_assert(kStrongMostLimits ==
              KdfLimits{crypto_pwhash_OPSLIMIT_SENSITIVE, crypto_pwhash_MEMLIMIT_SENSITIVE});
static_assert(crypto_pwhash_SALTBYTES == std::tuple_size_v<decltype(KdfParameters::salt)>);

Error NotEnoughMemory(const std::string& what) {
  return Error{ErrorKind::OutOfMemory, "There is not enough memory " + what + "."};
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

Status CheckRequestedLimits(const KdfLimits& limits, std::string_view name) {
  // Both ends are allowed: 4 passes over 1024 MB pass, 5 passes over any amount do not.
  if (limits.passes >= kStrongLeastLimits.passes && limits.passes <= kStrongMostLimits.passes &&
      limits.memory >= kStrongLeastLimits.memory && limits.memory <= kStrongMostLimits.memory) {
    return Success();
  }
  // Obeying a header's limits unseen would let any file take all the memory and time there
  // is before the password could even be checked.
  return Error{ErrorKind::Damaged, std::string(name) + " asks for a key derivation of " +
                                       std::to_string(limits.passes) + " passes over " +
                                       Megabytes(limits.memory) + ", beyond the " +
                                       std::to_string(kStrongLeastLimits.passes) + " to " +
                                       std::to_string(kStrongMostLimits.passes) + " passes over " +
                                       Megabytes(kStrongLeastLimits.memory) + " to " +
                                       Megabytes(kStrongMostLimits.memory) +
                                       " that this program accepts; it was not opened."};
}

Result<StrongKey> StrongKey::Derive(std::string_view password, const KdfParameters& parameters) {
  try {
    GuardedBuffer material(kMaterialSize);
    // Every failure of crypto_pwhash is reported as a lack of memory.
    if (crypto_pwhash(material.Data(), kMaterialSize, password.data(), password.size(),
                      parameters.salt.data(), parameters.limits.passes,
                      static_cast<std::size_t>(parameters.limits.memory), kArgon2id) != 0) {
      return NotEnoughMemory("to derive the key from the password: it takes " +
                             Megabytes(parameters.limits.memory));
    }
    return StrongKey(parameters, std::move(material));
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory("to hold the key");
  }
}

Result<StrongKey> StrongKey::ForNewSave(std::string_view password) {
  // The library must be started before the salt is drawn.
  if (Status started = StartCryptography(); !started) return started.GetError();
  KdfParameters parameters{kStrongSaveLimits, {}};
  randombytes_buf(parameters.salt.data(), parameters.salt.size());
  return Derive(password, parameters);
}

StrongKey StrongKey::FromMaterial(const KdfParameters& parameters, std::string_view material) {
  GuardedBuffer bytes(kMaterialSize);
  // Longer material is cut at 64 bytes; of shorter material only what is there is copied.
  std::copy_n(material.begin(), std::min(material.size(), kMaterialSize), bytes.Data());
  return StrongKey(parameters, std::move(bytes));
}

StrongKey StrongKey::Copy() const {
  GuardedBuffer bytes(kMaterialSize);
  std::copy_n(m_material.Data(), kMaterialSize, bytes.Data());
  return StrongKey(m_parameters, std::move(bytes));
}

StrongKeySource KeyOfPassword(std::string_view password) {
  return [password](const KdfParameters& parameters) -> Result<StrongKey> {
    // Answered here, so an empty password costs no derivation.
    if (password.empty()) return Error{ErrorKind::WrongPassword, "No password was given."};
    return StrongKey::Derive(password, parameters);
  };
}

StrongKeySource KnownKey(const StrongKey& key) {
  return [&key](const KdfParameters&) -> Result<StrongKey> { return key.Copy(); };
}

Status StartCryptography() {
  // sodium_init gives 1 when it has already run, which counts as success, so repeated calls are
  // fine.
  if (sodium_init() < 0) return NotEnoughMemory("to start the cryptography library");
  return Success();
}

}  // namespace vellumkit
