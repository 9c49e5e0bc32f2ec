#include "base/secret_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vellumkit {
namespace {

TEST(SecretText, HoldsAnyBytesAndHandsThemOnByMoveOnly) {
  const std::string password("pa\0ss\xE9", 6);
  SecretText secret(password);
  EXPECT_EQ(secret.View(), password);

  // A view of its own text: the new copy is made before the old one is wiped.
  secret.Assign(secret.View().substr(2));
  EXPECT_EQ(secret.View(), password.substr(2));

  SecretText moved(std::move(secret));
  EXPECT_EQ(moved.View(), password.substr(2));
  EXPECT_TRUE(secret.Empty());  // what a move leaves behind
  secret = std::move(moved);
  EXPECT_EQ(secret.View(), password.substr(2));
  secret.Assign("");
  EXPECT_TRUE(secret.Empty());
  EXPECT_EQ(secret.View(), "");
}

TEST(SecretText, CopiesInOrdinaryMemoryAreWipedWhole) {
  std::string typed = "a password typed in";
  const char* bytes = typed.data();
  const std::size_t size = typed.size();
  WipeString(typed);
  EXPECT_TRUE(typed.empty());
  EXPECT_EQ(std::string(bytes, size), std::string(size, '\0'));  // still the string's buffer
}

}  // namespace
}  // namespace vellumkit
