#pragma once
// The text of an edit box as the rest of the system sees it: GBK bytes with CR LF between lines, held
// as they are, and where each line begins. A box of a million lines keeps its text and a line index
// of a few bytes a line; the widget decodes only the lines it shows. Lines end at every CR LF pair: the
// codec never takes a CR or an LF into another character, so a line decodes alone as it would within
// the whole text.

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text.h"

class BoxText {
 public:
  const Text& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  // At least one: the empty text is one empty line, and a text that ends with CR LF ends with an empty
  // line.
  std::size_t LineCount() const { return lineStarts_.size(); }
  std::size_t LineStart(std::size_t line) const { return lineStarts_[line]; }
  // Where the line's bytes end: before its CR LF, or at the end of the text for the last line.
  std::size_t LineEnd(std::size_t line) const;
  std::string_view Line(std::size_t line) const;
  // The line that holds the byte at `position` (the end of the text belongs to the last line).
  std::size_t LineOf(std::size_t position) const;

  void Set(Text text);
  // Replaces the bytes [from, to) with `inserted`; answers the first line whose bytes changed. Lines
  // before it keep their number and their bytes.
  std::size_t Replace(std::size_t from, std::size_t to, std::string_view inserted);

 private:
  Text bytes_;
  std::vector<std::size_t> lineStarts_{0};
};
