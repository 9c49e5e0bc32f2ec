/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, and the lower-casing of
 * Windows-1252 bytes.
 */
#include "base/windows1252.h"

#include <gtest/gtest.h>

namespace vellumkit {
namespace {

TEST(Windows1252, ConvertsTheHighHalf) {
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \x80 \x93quoted\x94"), "café € “quoted”");
  EXPECT_EQ(Utf8ToWindows1252("café € “quoted”"), "caf\xE9 \x80 \x93quoted\x94");
  EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81");  // unassigned: the C1 control of that value
}

TEST(Windows1252, EveryByteRoundTrips) {
  // Includes the zero byte and the unassigned ones, so nothing may stop at a terminator or be
  // replaced.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Windows1252, WhatItCannotHoldBecomesAQuestionMark) {
  // One mark per character, not per byte: each of these takes three bytes.
  EXPECT_EQ(Utf8ToWindows1252("日本 ok"), "?? ok");
  EXPECT_EQ(Utf8ToWindows1252("cut \xC3"), "cut ?");
  EXPECT_EQ(Utf8ToWindows1252("stray \x80 byte"), "stray ? byte");
}

TEST(Windows1252, LowerCaseFollowsTheSystemMapping) {
  // The multiplication sign 0xD7 stays, although 0xF7 lies 0x20 above it like a lower-case letter.
  EXPECT_EQ(LowerCase1252("WORK \xC9t\xC9 \x8A\x8C\x8E\x9F \xD7 \xDF 1"),
            "work \xE9t\xE9 \x9A\x9C\x9E\xFF \xD7 \xDF 1");
}

}  // namespace
}  // namespace vellumkit
