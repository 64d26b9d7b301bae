#include "qt/edit_box/box_characters.h"

#include <algorithm>

#include "text/gbk_codec.h"

namespace {

// Lines from one kept offset to the next.
constexpr std::size_t kSpan = 64;

// The bytes of the character that begins at `at` in a line's bytes: two for a GBK pair, one for any
// other byte, as the codec reads them (a line holds no CR LF, and no pair takes a CR or an LF).
std::size_t CharacterLength(std::string_view line, std::size_t at) {
  const auto byte = static_cast<unsigned char>(line[at]);
  return byte >= 0x80 && at + 1 < line.size() && IsGbkPair(line[at], line[at + 1]) ? 2 : 1;
}

// The characters that begin before the byte `end` of a line's bytes.
std::size_t CountIn(std::string_view line, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < end; at += CharacterLength(line, at)) ++count;
  return count;
}

std::size_t CountIn(std::string_view line) {
  return CountIn(line, line.size());
}

// The byte where the character `offset` of a line's bytes begins; the end of the line from its count on.
std::size_t ByteIn(std::string_view line, std::size_t offset) {
  std::size_t at = 0;
  for (; offset > 0 && at < line.size(); --offset) at += CharacterLength(line, at);
  return at;
}

// A place at or before `from` where a character begins both in the old bytes and in the bytes after a
// change at `from`. A byte that does not make a pair with the byte before it begins a character, so the
// scan back stops at the first such byte; the place before it decides nothing that the change touches.
std::size_t StartBefore(const BoxText& text, std::size_t from) {
  if (from == 0) return 0;
  const Text& bytes = text.bytes();
  const std::size_t line = text.LineOf(from - 1);
  const std::size_t lineStart = text.LineStart(line);
  const std::size_t lineEnd = text.LineEnd(line);
  // Behind the LF of a line break the next line begins, and nothing joins an LF to what follows it.
  if (from - 1 > lineEnd) return from;
  // A CR may become a line break with an LF that the change puts behind it.
  if (from - 1 == lineEnd) return lineEnd;
  std::size_t start = from - 1;
  while (start > lineStart && IsGbkPair(bytes[start - 1], bytes[start])) --start;
  return start;
}

// A place after `to` where a character begins both in the old bytes and after a change that ends at
// `to`: the first byte of the bytes behind the change that neither pairs with the byte before it nor is
// the LF of a CR LF.
std::size_t EndAfter(const Text& bytes, std::size_t to) {
  std::size_t end = std::min(to + 1, bytes.size());
  while (end < bytes.size() &&
         (IsGbkPair(bytes[end - 1], bytes[end]) || (bytes[end - 1] == '\r' && bytes[end] == '\n'))) {
    ++end;
  }
  return end;
}

}  // namespace

void BoxCharacters::KeepUpTo(std::size_t kept) const {
  while (kept_.size() <= kept) {
    const std::size_t first = (kept_.size() - 1) * kSpan;
    std::size_t offset = kept_.back();
    for (std::size_t line = first; line < first + kSpan; ++line) offset += CountIn(text_.Line(line)) + 1;
    kept_.push_back(offset);
  }
}

std::size_t BoxCharacters::LineOffset(std::size_t line) const {
  const std::size_t kept = line / kSpan;
  KeepUpTo(kept);
  std::size_t offset = kept_[kept];
  for (std::size_t before = kept * kSpan; before < line; ++before) offset += CountIn(text_.Line(before)) + 1;
  return offset;
}

std::size_t BoxCharacters::Count() const {
  if (count_) return *count_;
  const std::size_t last = text_.LineCount() - 1;
  count_ = LineOffset(last) + CountIn(text_.Line(last));
  return *count_;
}

std::size_t BoxCharacters::OffsetOf(std::size_t position) const {
  position = std::min(position, text_.size());
  const std::size_t line = text_.LineOf(position);
  const std::string_view bytes = text_.Line(line);
  const std::size_t inLine = position - text_.LineStart(line);
  // Between the CR and the LF of the line break, which is one character that began before.
  if (inLine > bytes.size()) return LineOffset(line) + CountIn(bytes) + 1;
  return LineOffset(line) + CountIn(bytes, inLine);
}

std::size_t BoxCharacters::PositionOf(std::size_t offset) const {
  const std::size_t lines = text_.LineCount();
  while (kept_.back() <= offset && kept_.size() * kSpan < lines) KeepUpTo(kept_.size());
  const std::size_t kept =
      static_cast<std::size_t>(std::upper_bound(kept_.begin(), kept_.end(), offset) - kept_.begin()) - 1;
  std::size_t lineOffset = kept_[kept];
  for (std::size_t line = kept * kSpan; line < lines; ++line) {
    const std::string_view bytes = text_.Line(line);
    const std::size_t count = CountIn(bytes);
    // An offset just past the line's characters is its line break, which begins where the line ends.
    if (offset <= lineOffset + count) return text_.LineStart(line) + ByteIn(bytes, offset - lineOffset);
    lineOffset += count + 1;
  }
  return text_.size();
}

// The old and the new bytes are decoded from a place where a character begins in both to a place where
// one begins in both, so that everything outside decodes the same before and after; what the two
// decodings share at either end is left out.
CharacterChange BoxCharacters::Changing(std::size_t from, std::size_t to, std::string_view inserted) const {
  const Text& bytes = text_.bytes();
  const std::size_t start = StartBefore(text_, from);
  const std::size_t end = EndAfter(bytes, to);
  Text after = bytes.substr(start, from - start);
  after += inserted;
  after.append(bytes, to, end - to);
  const std::u16string before = DecodeGbk(std::string_view(bytes).substr(start, end - start));
  const std::u16string now = DecodeGbk(after);

  std::size_t same = 0;
  while (same < before.size() && same < now.size() && before[same] == now[same]) ++same;
  std::size_t sameAtEnd = 0;
  while (sameAtEnd < before.size() - same && sameAtEnd < now.size() - same &&
         before[before.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd]) {
    ++sameAtEnd;
  }
  return {OffsetOf(start) + same, before.substr(same, before.size() - same - sameAtEnd),
          now.substr(same, now.size() - same - sameAtEnd)};
}

void BoxCharacters::Forget(std::size_t firstChangedLine, std::optional<std::ptrdiff_t> countChange) {
  kept_.resize(std::min(kept_.size(), firstChangedLine / kSpan + 1));
  if (count_ && countChange) {
    count_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*count_) + *countChange);
  } else {
    count_.reset();
  }
}
