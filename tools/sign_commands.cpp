/*
 * Carries out one command of a signing tool: making a key pair, printing a public key, signing a
 * program file or checking a signed one. RunSign answers a help request itself and otherwise hands
 * the arguments to Run, which starts libsodium and picks the command by its name and argument
 * count. The commands share no state beyond their arguments and the output stream. Each returns an
 * empty optional on success or a SignFailure, which RunSign turns into error text and an exit
 * status.
 */
#include "tools/sign_commands.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "base/atomic_file.h"
#include "services/update_exchange.h"
#include "services/update_signature.h"

namespace vellumkit {

namespace {

// The argument counts that Run tests and the exit statuses described here have to change together
// with this text.
constexpr const char* kUsage = R"(Usage: vellumkit-sign COMMAND ARGUMENTS

Makes the publisher's key pair and signs program files for Vellumkit's online update.

Commands:
  keygen SECRET-KEY-FILE
        Makes a new key pair. The secret key is written to SECRET-KEY-FILE, which only
        you may read (an existing file is never replaced); the public key is printed,
        for the build's VELLUMKIT_UPDATE_PUBLIC_KEY.
  public SECRET-KEY-FILE
        Prints the public key of a secret key, in hex.
  sign SECRET-KEY-FILE PROGRAM VERSION SIGNED-FILE
        Writes SIGNED-FILE, the file to publish: PROGRAM as the version VERSION (such
        as 1.3) of the program named after PROGRAM's file (its name without folder and
        extension, in lower case), and the signature of all three. The program installs
        it only under that name and only over an older version.
  verify PUBLIC-KEY SIGNED-FILE
        Checks SIGNED-FILE as the program checks a download, against a public key in
        hex or base64, and prints the name and version it was signed for.

The secret key is never printed. Exit status: 0 on success, 1 when a file cannot be read
or written or a signature is wrong, 2 for bad arguments.
)";

// An empty message together with kSignBadArguments is a signal of its own: RunSign then prints the
// whole usage text instead of an error line.
struct SignFailure {
  int status;
  std::string message;
};

// Takes the error number as a value because later calls, such as the close and unlink in
// WriteSecretKey, can overwrite errno before the message is built.
SignFailure FileFailure(const std::string& what, int error_number) {
  return {kSignFailed, what + ": " + std::strerror(error_number)};
}

// Holds the key pair's secret half, wiped when it goes.
struct SecretKey {
  std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  PublisherKey public_key{};

  SecretKey() = default;
  // With copying deleted, and no move generated either, the destructor's wipe covers the one place
  // where this object keeps the key.
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey() {
    sodium_memzero(seed.data(), seed.size());
    sodium_memzero(secret.data(), secret.size());
  }
  // The seed alone determines both halves, so it must be filled first, and it is all that the key
  // file has to store.
  void DeriveFromSeed() { crypto_sign_seed_keypair(public_key.data(), secret.data(), seed.data()); }
};

std::string Hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex also writes a terminating NUL, so the buffer has one character more than the
  // digits and loses it afterwards. The two bytes 0a ff need 5 characters and give the 4-character
  // text 0aff.
  std::string hex(2 * size + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

std::string Base64(const PublisherKey& key) {
  // The encoded length already counts the terminating NUL, which pop_back removes: a 32-byte key
  // takes 45 characters here and yields 44.
  std::string text(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), key.data(), key.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

std::optional<SignFailure> ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileFailure("Cannot read \"" + path + "\"", errno);
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return FileFailure("Cannot read \"" + path + "\"", errno);
  return std::nullopt;
}

// The secret key file holds the key's 32-byte seed in hex on one line, and is created
// readable by its owner alone, before anything is written into it.
std::optional<SignFailure> WriteSecretKey(const std::string& path, const SecretKey& key) {
  // O_EXCL makes the call fail when the path exists, so a second keygen cannot overwrite a key
  // that is still in use.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FileFailure("Cannot create \"" + path + "\"", errno);
  // A 32-byte seed gives 64 digits plus one character, where sodium_bin2hex puts its NUL and the
  // newline then replaces it.
  std::string line(2 * key.seed.size() + 1, '\0');
  sodium_bin2hex(line.data(), line.size(), key.seed.data(), key.seed.size());
  line.back() = '\n';
  // The umask can take bits away from the mode given to open; this sets exactly 0600. From here on
  // the first error is kept in error_number and the later steps are skipped, except closing and
  // wiping.
  int error_number = ::fchmod(fd, 0600) == 0 ? 0 : errno;
  // A write may take only part of the line, so the loop continues from what is done. An
  // interrupted write is repeated, and one that writes nothing counts as EIO, since it would
  // otherwise loop forever.
  for (std::size_t done = 0; error_number == 0 && done < line.size();) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error_number = n < 0 ? errno : EIO;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // Success is reported only after the data is flushed to disk, because the public key printed
  // next is useless if its secret half is lost.
  if (error_number == 0 && ::fsync(fd) != 0) error_number = errno;
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  // The hex text is as secret as the seed, so it is wiped before either return.
  sodium_memzero(line.data(), line.size());
  // A partly written file is removed; left in place, it would make the next keygen to this path
  // fail at O_EXCL.
  if (error_number != 0) {
    ::unlink(path.c_str());
    return FileFailure("Cannot write \"" + path + "\"", error_number);
  }
  return std::nullopt;
}

std::optional<SignFailure> ReadSecretKey(const std::string& path, SecretKey& key) {
  std::string text;
  if (auto failure = ReadWholeFile(path, text)) return failure;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t length = 0;
  // Once line ends are stripped, exactly 64 hex digits must remain for a 32-byte seed. No
  // characters are ignored, so a space or a second line makes the file invalid. The length test
  // comes first and keeps longer text away from the decoder.
  const bool read = text.size() == 2 * key.seed.size() &&
                    sodium_hex2bin(key.seed.data(), key.seed.size(), text.data(), text.size(),
                                   nullptr, &length, nullptr) == 0 &&
                    length == key.seed.size();
  // Wiped before the result is looked at, so that a rejected file's text is cleared too.
  sodium_memzero(text.data(), text.size());
  if (!read) return SignFailure{kSignFailed, "\"" + path + "\" holds no secret key"};
  key.DeriveFromSeed();
  return std::nullopt;
}

std::optional<SignFailure> Keygen(const std::string& secret_file, std::ostream& out) {
  SecretKey key;
  randombytes_buf(key.seed.data(), key.seed.size());
  key.DeriveFromSeed();
  // The key is stored before anything is printed: a public key never appears for a secret key that
  // could not be saved.
  if (auto failure = WriteSecretKey(secret_file, key)) return failure;
  const std::string hex = Hex(key.public_key.data(), key.public_key.size());
  out << "Wrote the secret key to " << secret_file << ": keep it private, and keep a copy.\n"
      << "Public key (hex):    " << hex << "\n"
      << "Public key (base64): " << Base64(key.public_key) << "\n"
      << "Build the program with: cmake -DVELLUMKIT_UPDATE_PUBLIC_KEY=" << hex << " ...\n";
  return std::nullopt;
}

std::optional<SignFailure> PrintPublicKey(const std::string& secret_file, std::ostream& out) {
  SecretKey key;
  if (auto failure = ReadSecretKey(secret_file, key)) return failure;
  out << Hex(key.public_key.data(), key.public_key.size()) << "\n";
  return std::nullopt;
}

std::optional<SignFailure> Sign(const std::string& secret_file, const std::string& program_file,
                                const std::string& version, const std::string& signed_file,
                                std::ostream& out) {
  const std::string name = UpdateProgramName(program_file);
  // Version and name are checked before the secret key is read, so bad arguments never bring it
  // into memory.
  if (!IsPublishableVersion(version)) {
    return SignFailure{kSignBadArguments,
                       "Not a version: \"" + version + "\" (digits with one point, such as 1.3)"};
  }
  if (!IsPublishableName(name)) {
    return SignFailure{kSignBadArguments,
                       "No program name can be made of \"" + program_file + "\""};
  }
  SecretKey key;
  if (auto failure = ReadSecretKey(secret_file, key)) return failure;
  std::string program;
  if (auto failure = ReadWholeFile(program_file, program)) return failure;
  // Name, version and program are signed as one block, so changing any of them afterwards
  // invalidates the signature.
  const std::string content = SignedContent(name, version, program);
  std::array<unsigned char, kSignatureBytes> signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       key.secret.data());
  // The signature follows the signed content directly, without a separator. Its fixed size,
  // kSignatureBytes, is what lets a reader find where the content ends.
  const Status written = WriteFileAtomically(signed_file, [&](const ContentWriter& write) {
    write(content);
    write(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
    return true;
  });
  if (!written) return SignFailure{kSignFailed, written.GetError().message};
  out << "Signed " << program_file << " as " << name << " " << version << ": " << signed_file
      << " (" << content.size() + signature.size() << " bytes).\n";
  return std::nullopt;
}

std::optional<SignFailure> Verify(const std::string& public_key, const std::string& signed_file,
                                  std::ostream& out) {
  const std::optional<PublisherKey> key = ParsePublisherKey(public_key);
  if (!key) return SignFailure{kSignBadArguments, "Not a public key: " + public_key};
  std::string content;
  if (auto failure = ReadWholeFile(signed_file, content)) return failure;
  const CheckedUpdate checked = CheckSignature(content, *key);
  // Only kValid succeeds. A correct signature over content without a name and version still fails,
  // with a message of its own, while kWrong leaves the switch for the general failure below it.
  switch (checked.check) {
    case SignatureCheck::kValid:
      out << "The signature checks out: " << signed_file << " holds "
          << checked.update.program.size() << " bytes of program, signed as " << checked.update.name
          << " " << checked.update.version << ".\n";
      return std::nullopt;
    case SignatureCheck::kTooShort:
      return SignFailure{kSignFailed, signed_file + " is too short to carry a signature"};
    case SignatureCheck::kNoStatement:
      return SignFailure{kSignFailed, signed_file +
                                          " is signed with this key, but names no program and "
                                          "version: sign it again"};
    case SignatureCheck::kWrong:
      break;
  }
  return SignFailure{kSignFailed,
                     signed_file + " is not signed with this key, or was changed since"};
}

std::optional<SignFailure> Run(const std::vector<std::string>& args, std::ostream& out) {
  const std::string command = args.empty() ? "" : args[0];
  // The command itself is not counted: sign with its four operands has five entries and gives 4.
  // The test for an empty list keeps the unsigned subtraction from wrapping around.
  const std::size_t arguments = args.size() - (args.empty() ? 0 : 1);
  // Must come before any command, as they all use libsodium. Only a negative result is a failure;
  // 1 means that it was already initialised.
  if (sodium_init() < 0) return SignFailure{kSignFailed, "The signing library cannot start"};
  if (command == "keygen" && arguments == 1) return Keygen(args[1], out);
  if (command == "public" && arguments == 1) return PrintPublicKey(args[1], out);
  if (command == "sign" && arguments == 4) return Sign(args[1], args[2], args[3], args[4], out);
  if (command == "verify" && arguments == 2) return Verify(args[1], args[2], out);
  // An unknown command and a known one with the wrong number of arguments both end here, for
  // example keygen without a file.
  return SignFailure{kSignBadArguments, ""};
}

}  // namespace

// Help that was asked for goes to out and counts as success, while the same text after bad
// arguments goes to err with a failing status. The help options are recognised only as the sole
// argument.
int RunSign(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return kSignOk;
  }
  const std::optional<SignFailure> failure = Run(args, out);
  if (!failure) return kSignOk;
  if (failure->status == kSignBadArguments && failure->message.empty()) {
    err << kUsage;
  } else {
    err << "vellumkit-sign: " << failure->message << "\n";
  }
  return failure->status;
}

}  // namespace vellumkit
