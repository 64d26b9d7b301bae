// An edit box's positions in characters, as screen readers count them, against its GBK bytes: a table of
// texts with the byte where each character begins, the change in characters that an edit makes (a table,
// and random edits of a text long enough for the kept offsets), all checked against the codec itself.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qt/edit_box/box_characters.h"
#include "qt/edit_box/box_document.h"
#include "tests/support/gbk.h"
#include "text/gbk_codec.h"

namespace {

// Where the characters of a text begin by the plain reading, the end of the text last: a CR LF is one
// character, a GBK pair one, every other byte one.
std::vector<std::size_t> CharacterStarts(const Text& bytes) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  while (at < bytes.size()) {
    starts.push_back(at);
    const bool pair = bytes.compare(at, 2, "\r\n") == 0 || (at + 1 < bytes.size() && IsGbkPair(bytes[at], bytes[at + 1]));
    at += pair ? 2 : 1;
  }
  starts.push_back(bytes.size());
  return starts;
}

// Every position both ways: a byte position counts the characters that begin before it, which is what
// the codec makes of the bytes before it; a character offset is the byte where that character begins.
void ExpectBothWays(const BoxCharacters& characters, const Text& bytes, const std::string& what) {
  const std::vector<std::size_t> starts = CharacterStarts(bytes);
  ASSERT_EQ(characters.Count(), starts.size() - 1) << what;
  ASSERT_EQ(characters.Count(), DecodeGbk(bytes).size()) << what;
  for (std::size_t position = 0; position <= bytes.size(); ++position) {
    ASSERT_EQ(characters.OffsetOf(position), DecodeGbk(std::string_view(bytes).substr(0, position)).size())
        << what << " at byte " << position;
  }
  for (std::size_t offset = 0; offset < starts.size(); ++offset) {
    ASSERT_EQ(characters.PositionOf(offset), starts[offset]) << what << " at character " << offset;
  }
  EXPECT_EQ(characters.PositionOf(starts.size() + 5), bytes.size()) << what;
}

}  // namespace

TEST(BoxCharacters, EachCharacterBeginsWhereTheCodecReadsIt) {
  struct Case {
    const char* what;
    Text bytes;
    std::vector<std::size_t> starts;  // of each character, the end of the text last
  };
  const Case table[] = {
      {"empty", "", {0}},
      {"Latin", "ab", {0, 1, 2}},
      {"GBK pairs", Gbk("中文"), {0, 2, 4}},
      {"a CR LF is one character", "a\r\nb", {0, 1, 3, 4}},
      {"empty lines", "\r\n\r\n", {0, 2, 4}},
      {"a byte that does not decode", "A\xFF" "B", {0, 1, 2, 3}},
      {"a lead byte at the end", "a\xB0", {0, 1, 2}},
      {"a lead byte before a line break", "\xB0\r\nb", {0, 1, 3, 4}},
      {"a lead byte before a byte that is no trail", "\x81" "0", {0, 1, 2}},
      {"0x80 alone", "\x80" "a", {0, 1, 2}},
      {"a lone CR and a lone LF", "a\rb\nc", {0, 1, 2, 3, 4, 5}},
      {"a CR before a CR LF", "a\r\r\nb", {0, 1, 2, 4, 5}},
      {"a pair after a line break", "x\r\n" + Gbk("字"), {0, 1, 3, 5}},
  };
  for (const Case& c : table) {
    BoxText text;
    text.Set(c.bytes);
    const BoxCharacters characters(text);
    EXPECT_EQ(CharacterStarts(c.bytes), c.starts) << c.what;
    ExpectBothWays(characters, c.bytes, c.what);
  }
}

// A position between the CR and the LF of a line break or inside a pair counts that character as passed.
TEST(BoxCharacters, APositionInsideACharacterCountsItAsPassed) {
  BoxText text;
  text.Set("a\r\n" + Gbk("中") + "b");
  const BoxCharacters characters(text);
  EXPECT_EQ(characters.OffsetOf(2), 2U);
  EXPECT_EQ(characters.OffsetOf(4), 3U);
  EXPECT_EQ(characters.OffsetOf(5), 3U);
}

TEST(BoxCharacters, AnEditIsTheFewestCharactersThatChange) {
  struct Case {
    const char* what;
    Text before;
    std::size_t from, to;
    Text inserted;
    CharacterChange expected;
  };
  const Case table[] = {
      {"a typed letter", "ab", 2, 2, "x", {2, u"", u"x"}},
      {"a deleted pair", Gbk("中文"), 2, 4, "", {1, u"文", u""}},
      {"a pair replaced by the same", Gbk("中文"), 0, 2, Gbk("中"), {2, u"", u""}},
      {"a trail byte joins a lone lead byte", "a\xB0", 2, 2, "\xA1", {1, u"\uF7B0", u"啊"}},
      {"a lead byte joins the byte behind it", "a\xA1", 1, 1, "\xB0", {1, u"\uF7A1", u"啊"}},
      {"an LF joins a CR into a line break", "a\r", 2, 2, "\nb", {1, u"\uF70D", u"\nb"}},
      {"a letter between CR and LF breaks the line break", "a\r\nb", 2, 2, "x",
       {1, u"\n", u"\uF70Dx\uF70A"}},
      {"a typed line break", "ab", 1, 1, "\r\n", {1, u"", u"\n"}},
      {"a whole line removed", "a\r\nbc\r\nd", 3, 7, "", {2, u"bc\n", u""}},
      {"the whole text set anew", Gbk("苹果\r\n香蕉"), 0, 10, Gbk("苹果\r\n橙子"), {3, u"香蕉", u"橙子"}},
  };
  for (const Case& c : table) {
    BoxText text;
    text.Set(c.before);
    const CharacterChange change = BoxCharacters(text).Changing(c.from, c.to, c.inserted);
    EXPECT_EQ(change.offset, c.expected.offset) << c.what;
    EXPECT_EQ(change.removed, c.expected.removed) << c.what;
    EXPECT_EQ(change.inserted, c.expected.inserted) << c.what;
  }
}

// The document's own changes (the user's edits, undo, appends, sets) on a text of hundreds of lines, so
// that kept offsets are forgotten and counted again: after each, every position both ways, and the
// change in characters, told before it, turns the old characters into the new ones.
TEST(BoxCharacters, RandomEditsKeepPositionsAndChangesRight) {
  const Text pieces[] = {"a", " ", "\r\n", "\r", "\n", Gbk("中"), "\xB0", "\xA1", "\xFF", "\x80", "\r\n\r\n"};
  std::mt19937 random(18);
  auto randomText = [&](int count) {
    Text text;
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    return text;
  };
  BoxDocument document;
  BoxCharacters characters(document.text());
  CharacterChange told;
  std::u16string before;
  bool changed = false;
  document.SetBeforeChangeListener([&](std::size_t from, std::size_t to, std::string_view inserted) {
    before = DecodeGbk(document.bytes());
    told = characters.Changing(from, to, inserted);
    changed = true;
  });
  // As the box's accessibility does: the count of the whole text goes over the change it was told of.
  document.SetChangeListener([&](std::size_t firstChangedLine) {
    std::optional<std::ptrdiff_t> countChange;
    if (changed) {
      countChange = static_cast<std::ptrdiff_t>(told.inserted.size()) - static_cast<std::ptrdiff_t>(told.removed.size());
    }
    characters.Forget(firstChangedLine, countChange);
  });

  document.Set(randomText(600));
  for (int step = 0; step < 300; ++step) {
    const std::size_t size = document.size();
    const std::size_t from = random() % (size + 1);
    const std::size_t to = std::min(size, from + random() % 6);
    const unsigned kind = random() % 10;
    changed = false;
    if (kind < 6) {
      document.Replace(from, to, randomText(static_cast<int>(random() % 4)));
    } else if (kind < 8) {
      document.Undo();
    } else if (kind < 9) {
      document.Append(randomText(3));
    } else {
      document.Set(randomText(static_cast<int>(random() % 600)));
    }
    const std::string what = "step " + std::to_string(step);
    if (step % 10 == 0) ExpectBothWays(characters, document.bytes(), what);
    ASSERT_EQ(characters.Count(), DecodeGbk(document.bytes()).size()) << what;
    if (!changed) continue;
    if (!told.removed.empty() && !told.inserted.empty()) {
      ASSERT_NE(told.removed.front(), told.inserted.front()) << what;
      ASSERT_NE(told.removed.back(), told.inserted.back()) << what;
    }
    std::u16string applied = before;
    ASSERT_LE(told.offset + told.removed.size(), applied.size()) << what;
    ASSERT_EQ(applied.substr(told.offset, told.removed.size()), told.removed) << what;
    applied.replace(told.offset, told.removed.size(), told.inserted);
    ASSERT_EQ(applied, DecodeGbk(document.bytes())) << what;
  }
}
