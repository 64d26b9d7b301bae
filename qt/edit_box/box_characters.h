#pragma once
// Positions in an edit box's text counted in characters, as the box shows them and as a screen reader
// counts them: a GBK pair is one character, a CR LF line break is one ('\n'), and every other byte is
// one (a byte that does not decode shows as kByteCharacterBase + byte, a lone CR or LF too). The codec
// gives only characters of the Basic Multilingual Plane, so one character is one UTF-16 unit, and these
// are the offsets of Qt's accessibility interfaces and of AT-SPI. No Qt.
//
// Counting from the start of a million-line text for every question would cost the whole text each
// time, so the offset of every 64th line is kept as it is first needed; a change forgets only the kept
// offsets beyond the first line it changed, so an append keeps all that was counted before it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qt/edit_box/box_text.h"

// What a change of the bytes does to the characters: at `offset`, `removed` gives way to `inserted`.
// Both are as short as the change allows (the characters that stay the same on either side are left
// out), so typing one character is one character inserted.
struct CharacterChange {
  std::size_t offset = 0;
  std::u16string removed;
  std::u16string inserted;
};

class BoxCharacters {
 public:
  explicit BoxCharacters(const BoxText& text) : text_(text) {}

  // The characters of the whole text.
  std::size_t Count() const;
  // The characters that begin before the byte `position`: the offset of the character that begins
  // there (a position inside a character or a line break counts that character as passed).
  std::size_t OffsetOf(std::size_t position) const;
  // The byte where the character at `offset` begins; the end of the text from Count() on.
  std::size_t PositionOf(std::size_t offset) const;

  // Asked before the bytes [from, to) give way to `inserted`, while the text still holds the old bytes.
  CharacterChange Changing(std::size_t from, std::size_t to, std::string_view inserted) const;
  // After a change: the text is new from the line `firstChangedLine` on, the lines before it are not.
  // `countChange`, when known (from Changing), carries the count of the whole text over the change, so a
  // screen reader that asks for it after every key does not have it counted anew.
  void Forget(std::size_t firstChangedLine, std::optional<std::ptrdiff_t> countChange = std::nullopt);

 private:
  // The characters that begin before the start of `line`.
  std::size_t LineOffset(std::size_t line) const;
  // Keeps the offsets of the lines k * kSpan up to and including `kept`.
  void KeepUpTo(std::size_t kept) const;

  const BoxText& text_;
  // kept_[k] is the offset of line k * kSpan; the first is always there.
  mutable std::vector<std::size_t> kept_{0};
  // The characters of the whole text, once counted.
  mutable std::optional<std::size_t> count_;
};
