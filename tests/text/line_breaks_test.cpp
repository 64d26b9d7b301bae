#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/line_list.h"

namespace {

// Every CR or LF that begins a character, by a scan from the start.
std::vector<std::size_t> BreakBytesAtCharacterStarts(const Text& text) {
  std::vector<std::size_t> found;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) {
    if (text[at] == '\r' || text[at] == '\n') found.push_back(at);
  }
  return found;
}

Text WithoutBreakBytes(Text text) {
  std::erase_if(text, [](char byte) { return byte == '\r' || byte == '\n'; });
  return text;
}

}  // namespace

TEST(WithCrLfLineBreaks, EveryLineBreakBecomesCrLfAndAPairedByteStays) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case table[] = {
      {"a\nb\n", "a\r\nb\r\n"},                // LF alone, as Linux programs write
      {"a\rb\r", "a\r\nb\r\n"},                // CR alone
      {"a\r\nb", "a\r\nb"},                    // already CR LF: the same text
      {"a\r\r\nb\n\r", "a\r\n\r\nb\r\n\r\n"},  // a CR before a CR LF, an LF before a CR
      {"\n\n", "\r\n\r\n"},                    // empty lines stay lines
      {"\xB0\nx", "\xB0\nx"},                  // a lead byte takes the LF: no line break
      {"\xB0\r\nx", "\xB0\r\r\nx"},            // the lead byte takes the CR; the LF is alone
      {"\xB0\xA1\n", "\xB0\xA1\r\n"},          // 啊 and a line break
      {"\xB0\xA1\xB0\r\n", "\xB0\xA1\xB0\r\r\n"},
      {"x\xB0", "x\xB0"},                      // a lead byte at the end
      {"", ""},
  };
  for (const Case& c : table) EXPECT_EQ(WithCrLfLineBreaks(c.text), c.expected) << c.text;
}

// On random texts of line break bytes, lead bytes and letters: only line break bytes are added, the
// result has no lone line break left and gives as many lines as the text had line breaks, and a second
// pass changes nothing.
TEST(WithCrLfLineBreaks, OnlyLineBreaksChangeAndEachBecomesOneCrLf) {
  std::mt19937 random(5);
  const char bytes[] = {'\r', '\n', 'a', '\xB0', '\xA1'};
  for (int round = 0; round < 5000; ++round) {
    Text text;
    for (std::size_t i = random() % 20; i > 0; --i) text += bytes[random() % sizeof bytes];
    const Text fixed = WithCrLfLineBreaks(text);
    ASSERT_EQ(WithoutBreakBytes(fixed), WithoutBreakBytes(text));
    const std::vector<std::size_t> breaks = BreakBytesAtCharacterStarts(fixed);
    for (std::size_t i = 0; i < breaks.size(); i += 2) {
      ASSERT_EQ(fixed.compare(breaks[i], 2, "\r\n"), 0) << round;
      ASSERT_EQ(breaks[i + 1], breaks[i] + 1) << round;
    }
    // A CR LF that begins a character is one line break, and so is every other CR or LF that does.
    const std::vector<std::size_t> before = BreakBytesAtCharacterStarts(text);
    std::size_t lineBreaks = before.size();
    for (std::size_t i = 1; i < before.size(); ++i) {
      if (before[i] == before[i - 1] + 1 && text[before[i - 1]] == '\r' && text[before[i]] == '\n') --lineBreaks;
    }
    // SplitText drops an empty last entry after a final line break.
    const bool endsWithBreak = fixed.size() >= 2 && fixed.compare(fixed.size() - 2, 2, "\r\n") == 0 &&
                               !breaks.empty() && breaks.back() == fixed.size() - 1;
    ASSERT_EQ(SplitText(fixed, kLineBreak).size(), fixed.empty() ? 0 : lineBreaks + (endsWithBreak ? 0 : 1))
        << round;
    ASSERT_EQ(WithCrLfLineBreaks(fixed), fixed);
  }
}
