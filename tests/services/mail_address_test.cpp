#include "services/mail_address.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

TEST(FindEmailAddress, TakesTheLeftmostMatchWhole) {
  struct Case {
    std::string_view text;
    std::optional<std::string> address;
  } cases[] = {
      {"Contacts\r\nFriends\r\nann@example.org, then bob@example.net", "ann@example.org"},
      {"Write to ann@example.org.", "ann@example.org."},
      {"Mail Ann.Lee@Example.ORG today", "Ann.Lee@Example.ORG"},
      {"notes/ann@example.org", "notes/ann@example.org"},
      {"list+ann@example.org", "list+ann@example.org"},
      {"ann_lee@host_name.org", "ann_lee@host"},  // no underscore after the "@"
      {"a@b@c", "a@b"},
      {"x@ y@z", "y@z"},  // an "@" with nothing after it is passed over
      {"", std::nullopt},
      {"Trip\r\nTravel\r\nno address here", std::nullopt},
      {"@example.org ann@", std::nullopt},
      {"caf\xE9@example.org", std::nullopt},  // letters above 127 are no address characters
      {"caf\xC9xyz@example.org", "xyz@example.org"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindEmailAddress(c.text), c.address) << c.text;
}

TEST(FindEmailAddress, LongRunsOfAddressCharacters) {
  // Pasted base64 is all address characters; the search must not backtrack through it from
  // every position, nor recurse once per character into a stack overflow.
  const std::string run(200000, 'a');
  EXPECT_EQ(FindEmailAddress(run), std::nullopt);
  EXPECT_EQ(FindEmailAddress(run + "@example.org"), std::nullopt);
  EXPECT_EQ(FindEmailAddress(run + "@x ann@example.org"), "ann@example.org");
  // The longest address a note's text can hold is still found whole.
  const std::string longest = std::string(4988, 'b') + "@example.org";
  ASSERT_EQ(longest.size(), 5000u);
  EXPECT_EQ(FindEmailAddress("Name\r\nCategory\r\n" + longest), longest);
  EXPECT_EQ(FindEmailAddress("b" + longest), std::nullopt);
}

TEST(MailtoAddress, HandsOnExactlyTheCharactersGiven) {
  EXPECT_EQ(MailtoAddress("ann@example.org"), "mailto:ann@example.org");
  EXPECT_EQ(MailtoAddress(" ann lee\r\n"), "mailto: ann lee\r\n");
  EXPECT_EQ(MailtoAddress(""), "mailto:");
}

}  // namespace
}  // namespace vellumkit
