#include "services/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cctype>
#include <string>

#include "services/test_publisher.h"

namespace vellumkit {
namespace {

using testing::TestPublisher;

std::string Hex(const PublisherKey& key) {
  std::string hex(2 * key.size() + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
  hex.pop_back();
  return hex;
}

std::string Base64(const PublisherKey& key) {
  std::string text(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), key.data(), key.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

TEST(UpdateSignature, PublicKeyInHexOrBase64) {
  const TestPublisher publisher;
  const std::string hex = Hex(publisher.Key());
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& text : {hex, upper, Base64(publisher.Key())}) {
    EXPECT_EQ(ParsePublisherKey(text), publisher.Key()) << text;
  }

  const std::string base64 = Base64(publisher.Key());
  const std::string refused[] = {
      "",
      hex.substr(1),
      hex + "0",
      "g" + hex.substr(1),
      " " + hex.substr(1),
      hex.substr(0, 62) + ":0",
      base64.substr(0, 43),        // without its "="
      base64.substr(0, 43) + "A",  // a 33rd byte instead of the "="
      "*" + base64.substr(1),
      base64.substr(0, 42) + "-=",  // the URL-safe alphabet
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(ParsePublisherKey(text).has_value()) << '"' << text << '"';
  }
}

TEST(UpdateSignature, OnlyTheUnchangedFileOfThePublisherChecksOut) {
  const TestPublisher publisher, someone_else;
  const std::string program = "#!/bin/sh\necho new version\n";
  const std::string signed_file = publisher.Signed(program);
  ASSERT_EQ(signed_file.size(), program.size() + kSignatureBytes);
  EXPECT_EQ(SignedProgram(signed_file), program);
  EXPECT_EQ(CheckSignature(signed_file, publisher.Key()), SignatureCheck::kValid);
  EXPECT_EQ(CheckSignature(publisher.Signed(""), publisher.Key()), SignatureCheck::kValid);

  EXPECT_EQ(CheckSignature(signed_file, someone_else.Key()), SignatureCheck::kWrong);
  EXPECT_EQ(CheckSignature(someone_else.Signed(program), publisher.Key()), SignatureCheck::kWrong);
  for (const std::size_t at :
       {std::size_t{0}, program.size() - 1, program.size(), signed_file.size() - 1}) {
    std::string changed = signed_file;
    changed[at] ^= 0x01;
    EXPECT_EQ(CheckSignature(changed, publisher.Key()), SignatureCheck::kWrong) << at;
  }
  EXPECT_EQ(CheckSignature(signed_file.substr(0, signed_file.size() - 1), publisher.Key()),
            SignatureCheck::kWrong);
  EXPECT_EQ(CheckSignature(program + "extra" + signed_file.substr(program.size()), publisher.Key()),
            SignatureCheck::kWrong);

  EXPECT_EQ(CheckSignature(signed_file.substr(signed_file.size() - 63), publisher.Key()),
            SignatureCheck::kTooShort);
  EXPECT_EQ(CheckSignature("", publisher.Key()), SignatureCheck::kTooShort);
  EXPECT_EQ(SignedProgram("short"), "");
}

}  // namespace
}  // namespace vellumkit
