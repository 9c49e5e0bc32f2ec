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

TEST(WithoutFileFields, DropsEveryFieldThatNamesALocalFile) {
  const std::string to = "mailto:bob@example.org";
  const std::pair<std::string, std::string> cases[] = {
      {to + "?attach=/etc/shadow&body=hi", to + "?body=hi"},
      {to + "?body=hi&attach=/etc/shadow", to + "?body=hi"},
      {to + "?subject=a&attachment=file:///home/ann/.ssh/id_rsa&body=b", to + "?subject=a&body=b"},
      {to + "?insert=/home/ann/.netrc", to},  // read into the message's text
      {to + "?attach=/etc/shadow", to},
      {to + "?attach=a&Attach=b&ATTACHMENT=c&InSeRt=d", to},
      // Other spellings of the same names, as a mail program that decodes them reads them.
      {to + "?%61ttach=/etc/shadow&body=hi", to + "?body=hi"},
      {to + "?ATT%41CH=/etc/shadow", to},
      {to + "?%2561ttach=/etc/shadow", to},  // decoded twice
      {to + "?attach%00=/etc/shadow", to},
      {to + "?attach%00junk=/etc/shadow", to},
      {to + "?%20attach%09=/etc/shadow", to},
      {to + "? attach =/etc/shadow", to},
      {to + "?attach", to},  // no value
      // A field after a "#": mail programs know no fragment.
      {to + "?subject=x#&attach=/etc/shadow", to + "?subject=x#"},
      {to + "#?attach=/etc/shadow", to + "#"},
      // Every address of the message, and every field; only the first "?" begins them.
      {"mailto:a@x,b@y?cc=c@z&attach=/etc/shadow&bcc=d@w", "mailto:a@x,b@y?cc=c@z&bcc=d@w"},
      {"MAILTO:bob@example.org?ATTACH=/etc/shadow", "MAILTO:bob@example.org"},
      // What only looks like one stays as written.
      {to + "?body=attach=/etc/shadow", to + "?body=attach=/etc/shadow"},
      {to + "?subject=a%26attach%3D/etc/shadow", to + "?subject=a%26attach%3D/etc/shadow"},
      {to + "?attached=1&xattach=2&attach_=3&attachments=4",
       to + "?attached=1&xattach=2&attach_=3&attachments=4"},
      {to + "?body=x&&cc=y", to + "?body=x&&cc=y"},
      {to + "?", to + "?"},
      {to, to},
      {"mailto:", "mailto:"},
      {"mailto: ann lee\r\nnext", "mailto: ann lee\r\nnext"},
  };
  for (const auto& [mailto, sent] : cases) {
    EXPECT_EQ(WithoutFileFields(mailto), sent) << mailto;
  }
}

}  // namespace
}  // namespace vellumkit
