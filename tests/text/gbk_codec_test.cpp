/*
 * Tests DecodeGbk and EncodeGbk. Decoding turns CR LF into LF and turns each byte that forms no
 * character into kByteCharacterBase plus that byte. Encoding turns line breaks back into CR LF and
 * such byte characters back into their bytes, and writes '?' for anything GBK cannot hold. The
 * round-trip tests check that decoding then encoding returns byte strings unchanged.
 */
#include "text/gbk_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/gbk.h"

namespace {

// Each byte maps to kByteCharacterBase plus its value, so 0x0D becomes kByteCharacterBase + 13.
std::u16string Bytes(std::initializer_list<int> bytes) {
  std::u16string characters;
  for (int byte : bytes) characters.push_back(static_cast<char16_t>(kByteCharacterBase + byte));
  return characters;
}

// The pieces one after the other. Built with append: GCC 12 at -O3 warns falsely (-Wrestrict) about
// operator+ of a literal and a string.
std::u16string Join(std::initializer_list<std::u16string_view> pieces) {
  std::u16string joined;
  for (std::u16string_view piece : pieces) joined.append(piece);
  return joined;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string characters;
};

// Only a CR LF pair becomes a line break. A lone CR or LF, or a CR before a CR LF, stays a byte
// character, which lets encoding restore it exactly.
TEST(GbkCodecTest, DecodesLineBreaksPairsAndBytesThatAreNoCharacters) {
  const DecodeCase cases[] = {
      {"ascii with CR LF", "a\r\nb\r\n", u"a\nb\n"},
      {"Chinese", Gbk("种子关键词"), u"种子关键词"},
      {"euro sign byte", "\x80", u"\u20AC"},
      {"lone CR", "a\rb", Join({u"a", Bytes({0x0D}), u"b"})},
      {"lone LF", "a\nb", Join({u"a", Bytes({0x0A}), u"b"})},
      {"CR before CR LF", "\r\r\n", Join({Bytes({0x0D}), u"\n"})},
      {"stray lead byte at the end", Gbk("中") + "\x81", Join({u"中", Bytes({0x81})})},
      {"lead byte before CR LF", "\x81\r\n", Join({Bytes({0x81}), u"\n"})},
      {"lead byte before a blank", "\xB0 ", Join({Bytes({0xB0}), u" "})},
      {"byte FF",
       "\xFF"
       "A",
       Join({Bytes({0xFF}), u"A"})},
      {"tab and control bytes stay", "\t\x01", u"\t\x01"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(DecodeGbk(c.bytes), c.characters) << c.name;
}

struct EncodeCase {
  const char* name;
  std::u16string characters;
  std::string bytes;
};

// An emoji is a surrogate pair of two code units, yet it yields a single '?'. A lone surrogate and
// the zero character yield '?' as well.
TEST(GbkCodecTest, EncodesLineBreaksByteCharactersAndMarksWhatGbkCannotHold) {
  const EncodeCase cases[] = {
      {"line feed", u"a\nb", "a\r\nb"},
      {"paragraph separator", u"a\u2029b", "a\r\nb"},
      {"line separator", u"a\u2028b", "a\r\nb"},
      {"Chinese", u"括展关键词", Gbk("括展关键词")},
      {"euro sign", u"\u20AC", "\x80"},
      {"byte character", Bytes({0x81, 0x0D}), "\x81\r"},
      {"Thai letter", u"a\u0E01b", "a?b"},
      {"emoji is one character", u"a\U0001F600b", "a?b"},
      {"lone surrogate", Join({std::u16string(1, u'\xD800'), u"b"}), "?b"},
      {"zero character", std::u16string(1, u'\0'), "?"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(EncodeGbk(c.characters), c.bytes) << c.name;
}

// Every text of one or two bytes, and of a lead byte before a line break, comes back unchanged.
TEST(GbkCodecTest, EveryShortTextComesBackByteForByte) {
  // Byte values start at 1, leaving out the zero byte. All 255 single bytes, all 255 × 255 pairs,
  // and each byte before every line-break shape are checked.
  for (int first = 1; first < 256; ++first) {
    std::string one(1, static_cast<char>(first));
    ASSERT_EQ(EncodeGbk(DecodeGbk(one)), one) << first;
    for (int second = 1; second < 256; ++second) {
      std::string two = one + static_cast<char>(second);
      ASSERT_EQ(EncodeGbk(DecodeGbk(two)), two) << first << " " << second;
    }
    for (const char* tail : {"\r\n", "\r", "\n", "\n\r"}) {
      std::string text = one + tail;
      ASSERT_EQ(EncodeGbk(DecodeGbk(text)), text) << first << " " << tail;
    }
  }
}

TEST(GbkCodecTest, RandomBytesAndUtf8ComeBackByteForByte) {
  // A fixed seed keeps the rounds repeatable. Lengths run from 0 to 96, and bytes are drawn from 1
  // to 255.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(1, 255);
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<std::size_t>(round % 97), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    ASSERT_EQ(EncodeGbk(DecodeGbk(text)), text) << round;
  }
  // UTF-8 text read as GBK still comes back byte for byte, whatever characters decoding makes of
  // it.
  std::string utf8 = "UTF-8 文件：种子关键词\r\n第二行\n";
  EXPECT_EQ(EncodeGbk(DecodeGbk(utf8)), utf8);
}

TEST(GbkCodecTest, ValidGbkShowsWithoutByteCharacters) {
  // Each character is checked against the 256-value range of byte characters.
  std::u16string characters = DecodeGbk(Gbk("一级结果框 当前状态： 更新并保存了 种子关键词！\r\n"));
  for (char16_t c : characters) EXPECT_FALSE(c >= kByteCharacterBase && c < kByteCharacterBase + 256);
}

}  // namespace
