// The edit box's document without Qt: its line index against a fresh index of the same bytes, the places
// where the caret may stand, and the undo history with typing undone by words and pauses.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "qt/edit_box/box_document.h"
#include "qt/edit_box/box_text.h"
#include "text/gbk_codec.h"

namespace {

std::vector<std::size_t> LineStartsOf(const BoxText& text) {
  std::vector<std::size_t> starts;
  for (std::size_t line = 0; line < text.LineCount(); ++line) starts.push_back(text.LineStart(line));
  return starts;
}

std::vector<std::size_t> FreshLineStarts(const Text& bytes) {
  BoxText fresh;
  fresh.Set(bytes);
  return LineStartsOf(fresh);
}

// The caret places of a text by the plain reading: every line from its start, character by character as
// the codec reads them (a GBK pair is one), and the end of every line.
std::vector<std::size_t> PlainCaretPlaces(const Text& bytes) {
  std::vector<std::size_t> places;
  std::size_t at = 0;
  while (at <= bytes.size()) {
    places.push_back(at);
    if (at == bytes.size()) break;
    if (bytes.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else if (at + 1 < bytes.size() && IsGbkPair(bytes[at], bytes[at + 1])) {
      at += 2;
    } else {
      at += 1;
    }
  }
  return places;
}

std::vector<std::size_t> CaretPlacesOf(const BoxDocument& document) {
  std::vector<std::size_t> places;
  for (std::size_t at = 0; at <= document.size(); ++at) {
    if (document.IsCaretPlace(at)) places.push_back(at);
  }
  return places;
}

using Clock = BoxHistory::Time::clock;

}  // namespace

// CR LF pairs made and broken at both edges of a change, in a text of CRs, LFs, lead bytes and letters.
TEST(BoxText, TheLineIndexAfterEveryChangeIsTheIndexOfTheNewBytes) {
  struct Change {
    const char* before;
    std::size_t from, to;
    const char* inserted;
  };
  const Change table[] = {
      {"", 0, 0, "a\r\nb"},      {"a\r", 2, 2, "\nb"},
      {"a\r\nb", 2, 3, ""},      {"a\r\nb", 1, 2, ""},
      {"ab", 1, 1, "\r\n"},      {"a\nb", 1, 1, "\r"},
      {"x\r\ny\r\nz", 0, 4, ""}, {"1\r\n2\r\n3\r\n4", 3, 6, "a\r\nb\r"},
      {"\r\n\r\n", 1, 3, ""},    {"a\r\r\nb", 1, 2, ""},
      {"\xB0\r\n", 0, 1, "\r"},
  };
  for (const Change& change : table) {
    BoxText text;
    text.Set(change.before);
    text.Replace(change.from, change.to, change.inserted);
    Text expected = change.before;
    expected.replace(change.from, change.to - change.from, change.inserted);
    EXPECT_EQ(text.bytes(), expected);
    EXPECT_EQ(LineStartsOf(text), FreshLineStarts(expected));
  }
  std::mt19937 random(13);
  const char pieces[] = {'\r', '\n', 'a', '\xB0'};
  auto randomBytes = [&](std::size_t count) {
    Text bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += pieces[random() % 4];
    return bytes;
  };
  for (int round = 0; round < 2000; ++round) {
    BoxText text;
    text.Set(randomBytes(random() % 12));
    for (int step = 0; step < 5; ++step) {
      const std::size_t from = random() % (text.size() + 1);
      const std::size_t to = from + random() % (text.size() - from + 1);
      const std::size_t firstChanged = text.LineOf(from > 0 ? from - 1 : 0);
      const std::vector<std::size_t> before = LineStartsOf(text);
      ASSERT_EQ(text.Replace(from, to, randomBytes(random() % 4)), firstChanged);
      const std::vector<std::size_t> after = LineStartsOf(text);
      ASSERT_EQ(after, FreshLineStarts(text.bytes()));
      // The lines before the first changed one keep their starts.
      for (std::size_t line = 0; line <= firstChanged && line < after.size(); ++line)
        ASSERT_EQ(after[line], before[line]);
    }
  }
}

// The caret stands where the codec begins a character or at a line's end: a table of the cases, then
// random texts of pairs, stray lead bytes, lone CRs and LFs against the plain reading from the start.
TEST(BoxDocument, TheCaretStandsWhereACharacterBegins) {
  struct Case {
    const char* text;
    std::vector<std::size_t> places;
  };
  const Case table[] = {
      {"a\xB0\xA1z", {0, 1, 3, 4}},              // 啊 between two letters
      {"\xB0\xA1\xB0\xA1", {0, 2, 4}},           // a run of pairs: no byte pairs with the one after it
      {"\xFF" "a", {0, 1, 2}},                   // FF begins no pair
      {"\xB0\r\nx", {0, 1, 3, 4}},               // a lead byte before a line break stays alone
      {"\xB0", {0, 1}},                          // a lead byte at the end
      {"a\r\n\r\nb", {0, 1, 3, 5, 6}},           // empty lines
      {"\x81\x40\x81", {0, 2, 3}},               // 丂 and a stray lead byte
  };
  for (const Case& c : table) {
    BoxDocument document;
    document.Set(c.text);
    EXPECT_EQ(CaretPlacesOf(document), c.places) << c.text;
    EXPECT_EQ(PlainCaretPlaces(c.text), c.places) << c.text;
  }
  std::mt19937 random(7);
  const char bytes[] = {'a', ' ', '\r', '\n', '\xB0', '\xA1', '\xFF', '\x80', '\x40'};
  for (int round = 0; round < 3000; ++round) {
    Text text;
    for (std::size_t i = random() % 24; i > 0; --i) text += bytes[random() % sizeof bytes];
    BoxDocument document;
    document.Set(text);
    const std::vector<std::size_t> places = PlainCaretPlaces(text);
    ASSERT_EQ(CaretPlacesOf(document), places) << round;
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
      ASSERT_EQ(document.NextCaretPlace(places[i]), places[i + 1]) << round;
      ASSERT_EQ(document.PreviousCaretPlace(places[i + 1]), places[i]) << round;
    }
    ASSERT_EQ(document.NextCaretPlace(text.size()), text.size());
    ASSERT_EQ(document.PreviousCaretPlace(0), 0u);
    // Any position goes to the caret place at or after it; one between a CR and an LF to the line's end.
    for (std::size_t at = 0; at <= text.size(); ++at) {
      const std::size_t place = document.CaretPlace(at);
      ASSERT_TRUE(document.IsCaretPlace(place));
      const bool inLineBreak = at > 0 && at < text.size() && text.compare(at - 1, 2, "\r\n") == 0;
      ASSERT_EQ(place >= at, !inLineBreak) << round;
    }
  }
}

// An edit that joins a byte before it into a character or a line break leaves the caret where a
// character begins; undo and redo put the bytes and the caret back.
TEST(BoxDocument, EditsLeaveTheCaretAtACaretPlaceAndUndoRestoresTheBytes) {
  BoxDocument document;
  document.Set("x\ry\nz\r\nmore\r\n");
  document.Select(3, 3);
  ASSERT_TRUE(document.Replace(2, 3, ""));  // the y between a lone CR and a lone LF
  EXPECT_EQ(document.bytes(), "x\r\nz\r\nmore\r\n");
  EXPECT_EQ(document.caret(), 1u);
  document.Set("\xB0" "a");
  ASSERT_TRUE(document.Replace(1, 2, "\xA1"));  // the stray lead byte takes the new byte: 啊
  EXPECT_EQ(document.caret(), 2u);
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.bytes(), "\xB0" "a");
  EXPECT_TRUE(document.IsCaretPlace(document.caret()));
  ASSERT_TRUE(document.Redo());
  EXPECT_EQ(document.bytes(), "\xB0\xA1");
  EXPECT_FALSE(document.Redo());
  // Nothing that changes nothing is recorded.
  EXPECT_FALSE(document.Replace(1, 1, ""));
  document.Append("z");
  EXPECT_FALSE(document.CanUndo());
  EXPECT_EQ(document.caret(), document.size());
}

// Typing is undone by words and pauses: the characters of a word and the blanks after it are one step,
// a pause of a second or a move of the caret begins another, and so does any other edit.
TEST(BoxDocument, TypingIsUndoneByWordsAndPauses) {
  const BoxHistory::Time start = Clock::now();
  auto type = [&](BoxDocument& document, const char* text, int atMs) {
    for (const char* c = text; *c != '\0'; ++c) {
      document.Replace(document.caret(), document.caret(), std::string(1, *c), true,
                       start + std::chrono::milliseconds(atMs));
    }
  };
  struct Case {
    const char* what;
    std::function<void(BoxDocument&)> act;
    std::vector<std::string> afterEachUndo;
  };
  const Case table[] = {
      {"two words", [&](BoxDocument& d) { type(d, "one two", 0); }, {"one ", ""}},
      {"a word and its line break", [&](BoxDocument& d) { type(d, "one\r\ntwo", 0); }, {"one\r\n", ""}},
      {"a pause", [&](BoxDocument& d) {
         type(d, "ab", 0);
         type(d, "cd", 1500);
       }, {"ab", ""}},
      {"a move of the caret", [&](BoxDocument& d) {
         type(d, "ab", 0);
         d.Select(1, 1);
         d.Select(2, 2);
         type(d, "cd", 10);
       }, {"ab", ""}},
      {"a deletion between", [&](BoxDocument& d) {
         type(d, "abc", 0);
         d.Replace(2, 3, "");
         type(d, "d", 10);
       }, {"ab", "abc", ""}},
  };
  for (const Case& c : table) {
    BoxDocument document;
    c.act(document);
    for (const std::string& expected : c.afterEachUndo) {
      ASSERT_TRUE(document.Undo()) << c.what;
      EXPECT_EQ(document.bytes(), expected) << c.what;
    }
    EXPECT_FALSE(document.CanUndo()) << c.what;
  }
}

// Every change tells the listener the first line it changed.
TEST(BoxDocument, TheListenerHearsTheFirstChangedLine) {
  BoxDocument document;
  std::vector<std::size_t> heard;
  document.SetChangeListener([&](std::size_t line) { heard.push_back(line); });
  document.Set("a\r\nb\r\nc");
  document.Replace(6, 6, "x");
  document.Append("\r\nd");
  // A change that begins at a line's start may join it to the line before (a CR there and an LF
  // inserted): that line counts as changed.
  EXPECT_EQ(heard, (std::vector<std::size_t>{0, 1, 2}));
}
