/*
 * Checks the JSON writer and reader for single lines. AppendJsonString must yield text that stays
 * on one line and holds no raw control character, and ParseJsonObject must turn it back into the
 * same bytes. The reader gives an object's members in order, with decoded strings and only the
 * kind of nested values. Its refusals are matched by a piece of their message, so a line must fail
 * for the expected reason.
 */
#include "store/json_text.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace vellumkit {
namespace {

using namespace std::string_literals;

// AppendJsonString adds to what is already in `out`, so the helper starts from an empty string.
std::string Json(std::string_view utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

TEST(JsonText, EscapesWhatWouldBreakALineOrDriveATerminal) {
  EXPECT_EQ(Json("a\"b\\c/"), R"("a\"b\\c/")");
  EXPECT_EQ(Json("\b\f\n\r\t\x01\x1B\x7F"), R"("\b\f\n\r\t\u0001\u001b\u007f")");
  // C1 controls (the bytes Windows-1252 leaves unassigned among them) and the line separators.
  EXPECT_EQ(Json("\xC2\x81\xC2\x9D \xE2\x80\xA8\xE2\x80\xA9"), R"("\u0081\u009d \u2028\u2029")");
  EXPECT_EQ(Json("caf\xC3\xA9 \xF0\x9F\x91\x8D"), "\"caf\xC3\xA9 \xF0\x9F\x91\x8D\"");
  // 0xFF never occurs in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, so the output
  // remains valid.
  EXPECT_EQ(Json("bad \xFF byte"), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(JsonText, EveryStringComesBackFromItsJson) {
  std::string every_character;
  // Up to U+07FF, which covers each character of one or two UTF-8 bytes, with the C0 and C1
  // controls, the quote and the backslash among them.
  for (char32_t c = 0; c < 0x800; ++c) AppendUtf8(every_character, c);
  for (const std::string& text : {std::string(), every_character, "\0nul\0"s,
                                  std::string("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xE2\x80\xA8")}) {
    auto parsed = ParseJsonObject("{\"k\":" + Json(text) + "}");
    ASSERT_TRUE(parsed) << parsed.GetError().message;
    ASSERT_EQ(parsed.Value().size(), 1u);
    EXPECT_EQ(parsed.Value()[0].second.text, text);
  }
}

TEST(JsonText, ReadsTheMembersOfAnObjectAndSkipsNestedValues) {
  auto parsed = ParseJsonObject(
      " {\"s\" : \"x\\u00e9\\ud83d\\udc4d\\/\", \"n\":-12.5e+3,\"t\":true,\"f\":false,"
      "\"z\":null,\"o\":{\"deep\":[1,[2,{}],\"]\"]},\"a\":[] }\r\n");
  ASSERT_TRUE(parsed) << parsed.GetError().message;
  const JsonMembers& m = parsed.Value();
  // Seven counts the outer members only; `deep` belongs to the nested object and is skipped with
  // it.
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0].first, "s");
  EXPECT_EQ(m[0].second.text, "x\xC3\xA9\xF0\x9F\x91\x8D/");
  EXPECT_EQ(m[1].second.kind, JsonValue::Kind::Number);
  // A number keeps its spelling, so nothing is lost to a conversion.
  EXPECT_EQ(m[1].second.text, "-12.5e+3");
  EXPECT_EQ(m[2].second.kind, JsonValue::Kind::True);
  EXPECT_EQ(m[3].second.kind, JsonValue::Kind::False);
  EXPECT_EQ(m[4].second.kind, JsonValue::Kind::Null);
  EXPECT_EQ(m[5].second.kind, JsonValue::Kind::Object);
  EXPECT_EQ(m[6].second.kind, JsonValue::Kind::Array);
  EXPECT_TRUE(ParseJsonObject("{}"));
}

TEST(JsonText, RefusesWhatIsNotOneJsonObject) {
  const struct {
    // Some lines fail later than one might expect: in 01 the 0 is already a whole number, so the 1
    // stands where a comma or brace belongs. The bytes ED A0 80 would encode a surrogate, which
    // UTF-8 forbids. The last line nests 100 arrays, past the limit of 64.
    std::string line;
    const char* why;
  } cases[] = {
      {"", "starting with \"{\""},
      {"[1]", "starting with \"{\""},
      {"{", "a member's name must be a string"},
      {"{\"a\"}", "\":\" must follow"},
      {"{\"a\":}", "a value must be"},
      {"{\"a\":1,}", "a member's name must be a string"},
      {"{\"a\":1} {}", "more follows the end"},
      {"{\"a\":\"open}", "a string is not closed"},
      {"{\"a\":\"raw\ttab\"}", "a control character must be escaped"},
      {"{\"a\":\"\xC3\"}", "not UTF-8"},
      {"{\"a\":\"\xED\xA0\x80\"}", "not UTF-8"},
      {"{\"a\":\"\\ud800\"}", "a high surrogate must be followed by a low one"},
      {"{\"a\":\"\\udc00\"}", "a low surrogate stands alone"},
      {"{\"a\":\"\\u12\"}", "four hexadecimal digits"},
      {"{\"a\":\"\\x41\"}", "unknown escape"},
      {"{\"a\":01}", "\",\" or \"}\" must follow"},
      {"{\"a\":1.}", "digits must follow a decimal point"},
      {"{\"a\":1e}", "digits must follow an exponent"},
      {"{\"a\":-}", "a value must be"},
      {"{\"a\":tru}", "a value must be"},
      {"{\"a\":[1 2]}", "\",\" or \"]\" must follow"},
      {"{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", "nested more than 64"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseJsonObject(c.line);
    ASSERT_FALSE(parsed) << c.line;
    EXPECT_NE(parsed.GetError().message.find(c.why), std::string::npos)
        << c.line << ": " << parsed.GetError().message;
    // Each refusal also says where in the line it arose.
    EXPECT_TRUE(parsed.GetError().message.starts_with("not JSON at byte ")) << c.line;
  }
}

}  // namespace
}  // namespace vellumkit
