#include "qt/edit_box/box_text.h"

#include <algorithm>
#include <cstring>

namespace {

// The starts of the lines that follow every CR LF whose CR lies in [from, to).
void AddLineStarts(const Text& bytes, std::size_t from, std::size_t to, std::vector<std::size_t>& starts) {
  const char* data = bytes.data();
  std::size_t position = from + 1;
  const std::size_t end = std::min(to + 1, bytes.size());
  while (position < end) {
    const void* found = std::memchr(data + position, '\n', end - position);
    if (found == nullptr) return;
    const std::size_t lineFeed = static_cast<const char*>(found) - data;
    if (data[lineFeed - 1] == '\r') starts.push_back(lineFeed + 1);
    position = lineFeed + 1;
  }
}

}  // namespace

std::size_t BoxText::LineEnd(std::size_t line) const {
  return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 2 : bytes_.size();
}

std::string_view BoxText::Line(std::size_t line) const {
  return std::string_view(bytes_).substr(LineStart(line), LineEnd(line) - LineStart(line));
}

std::size_t BoxText::LineOf(std::size_t position) const {
  return static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) -
                                  lineStarts_.begin()) -
         1;
}

void BoxText::Set(Text text) {
  bytes_ = std::move(text);
  lineStarts_.assign(1, 0);
  AddLineStarts(bytes_, 0, bytes_.size(), lineStarts_);
}

// A CR LF may be made or broken on either edge of the change: by a CR just before it and an LF at the
// start of the new bytes, or by new bytes that end in CR before an LF. So every line start from the
// byte before the change to the second byte after it is found anew; the starts beyond only move.
std::size_t BoxText::Replace(std::size_t from, std::size_t to, std::string_view inserted) {
  const std::size_t firstChanged = LineOf(from > 0 ? from - 1 : 0);
  bytes_.replace(from, to - from, inserted);
  const std::size_t newTo = from + inserted.size();
  std::vector<std::size_t> found;
  AddLineStarts(bytes_, from > 0 ? from - 1 : 0, newTo, found);
  const auto keptEnd = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), from);
  const auto movedBegin = std::lower_bound(keptEnd, lineStarts_.end(), to + 2);
  for (auto start = movedBegin; start != lineStarts_.end(); ++start) *start = *start - to + newTo;
  lineStarts_.insert(lineStarts_.erase(keptEnd, movedBegin), found.begin(), found.end());
  return firstChanged;
}
