/*
 * Checks three byte-level text helpers, using the bytes that Gbk gives for Chinese characters.
 * ByteLength counts bytes, BytesToText cuts at the first zero byte, and NextCharacter steps over
 * one byte, or two after a lead byte.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include "tests/support/gbk.h"

using namespace std::string_literals;

TEST(ByteLength, CountsEveryByte) {
  EXPECT_EQ(ByteLength(""), 0);
  EXPECT_EQ(ByteLength("  "), 2);
  EXPECT_EQ(ByteLength("\r\n"), 2);
  // Gbk gives four bytes for these two characters, so the length counts bytes, not characters.
  EXPECT_EQ(ByteLength(Gbk("中文")), 4);
}

TEST(BytesToText, EndsAtTheFirstZeroByte) {
  struct Case {
    std::string bytes;
    Text expected;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"ab\0cd"s, "ab"},
      {"\0abc"s, ""},
      {"abc\0"s, "abc"},
      {"a\0\0b"s, "a"},
      {Gbk("中文") + "\0"s + Gbk("啊"), Gbk("中文")},
  };
  for (const Case& c : cases) {
    const Text text = BytesToText(c.bytes);
    EXPECT_EQ(text, c.expected) << "bytes of length " << c.bytes.size();
    // Whatever follows the first zero, the result holds none, so cutting only a trailing zero
    // would fail the middle cases.
    EXPECT_EQ(text.find('\0'), Text::npos);
  }
}

TEST(NextCharacter, ALeadByteTakesTheNextByteWhateverItIs) {
  const Text text = "a\xB0\r\xFF";
  EXPECT_EQ(NextCharacter(text, 0), 1u);
  // The lead byte at 1 takes the carriage return at 2 as its second byte, so the next character
  // starts at 3.
  EXPECT_EQ(NextCharacter(text, 1), 3u);
  // The lead byte standing last runs past the end: the scan stops there.
  EXPECT_EQ(NextCharacter(text, 3), 5u);
}
