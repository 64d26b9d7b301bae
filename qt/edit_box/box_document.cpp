/*
 * Keeps an edit box's GBK bytes with its caret, anchor and undo history, and holds the caret to
 * places where a character begins or a line ends, never inside a GBK pair or between CR and LF.
 * Every byte change goes through Change, which calls beforeChange_ while the old bytes are still
 * there and then listener_ with the first changed line. Replace is the user's path: it records a
 * step in history_ and then changes the text. Undo and Redo replay steps through Change without
 * recording, and Set and Append clear the history.
 */
#include "qt/edit_box/box_document.h"

#include <algorithm>

#include "text/gbk_codec.h"

std::string_view BoxDocument::Selected() const {
  return std::string_view(bytes()).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// ---- the caret rules -------------------------------------------------------------------------------

std::size_t BoxDocument::CharacterLength(std::size_t position, std::size_t lineEnd) const {
  const Text& b = bytes();
  // A pair counts only when both bytes lie before lineEnd, so a lead byte just before the line
  // break stays a character of one byte.
  return position + 1 < lineEnd && IsGbkPair(b[position], b[position + 1]) ? 2 : 1;
}

// A byte that does not make a pair with the byte before it begins a character, whether that byte began
// one (of one byte, then) or ended one. So the scan back stops at the first such byte, which in text of
// any Latin letter, digit or blank is at most a character away.
std::size_t BoxDocument::CharacterStartBefore(std::size_t position, std::size_t lineStart) const {
  const Text& b = bytes();
  while (position > lineStart && IsGbkPair(b[position - 1], b[position])) --position;
  return position;
}

// `start` must be where a character begins; whole characters are walked from it, so the result is
// the first character start at or past `position`, never past the line's end.
std::size_t BoxDocument::CaretPlaceFrom(std::size_t start, std::size_t position) const {
  const std::size_t lineEnd = text_.LineEnd(text_.LineOf(start));
  position = std::min(position, lineEnd);
  while (start < position) start += CharacterLength(start, lineEnd);
  return start;
}

bool BoxDocument::IsPairAt(std::size_t position) const {
  const Text& b = bytes();
  return position + 1 < b.size() && IsGbkPair(b[position], b[position + 1]);
}

bool BoxDocument::IsCaretPlace(std::size_t position) const {
  return position <= size() && CaretPlace(position) == position;
}

std::size_t BoxDocument::CaretPlace(std::size_t position) const {
  position = std::min(position, size());
  const std::size_t line = text_.LineOf(position);
  const std::size_t lineEnd = text_.LineEnd(line);
  // At or past the end of the line, between the CR and the LF included, the caret goes to the
  // line's end.
  if (position >= lineEnd) return lineEnd;
  // Example: with a pair at bytes 4 and 5 and position 5, the scan back reaches 4 and the walk
  // forward steps to 6, past the pair.
  std::size_t at = CharacterStartBefore(position, text_.LineStart(line));
  while (at < position) at += CharacterLength(at, lineEnd);
  return at;
}

std::size_t BoxDocument::NextCaretPlace(std::size_t position) const {
  position = CaretPlace(position);
  const std::size_t line = text_.LineOf(position);
  const std::size_t lineEnd = text_.LineEnd(line);
  if (position < lineEnd) return position + CharacterLength(position, lineEnd);
  // At a line's end the step skips the CR LF to the next line's start; at the end of the last line
  // it stays.
  return line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : position;
}

std::size_t BoxDocument::PreviousCaretPlace(std::size_t position) const {
  position = CaretPlace(position);
  const std::size_t line = text_.LineOf(position);
  const std::size_t lineStart = text_.LineStart(line);
  if (position == lineStart) return line > 0 ? text_.LineEnd(line - 1) : position;
  std::size_t at = CharacterStartBefore(position - 1, lineStart);
  const std::size_t lineEnd = text_.LineEnd(line);
  // Walks forward from a known start and keeps the last character start before `position`.
  for (std::size_t next = at; next < position; next += CharacterLength(next, lineEnd)) at = next;
  return at;
}

// ---- changes ---------------------------------------------------------------------------------------

void BoxDocument::Set(Text text) {
  // Called before the text changes, so the old bytes can still be read.
  if (beforeChange_) beforeChange_(0, size(), text);
  text_.Set(std::move(text));
  caret_ = anchor_ = 0;
  history_.Clear();
  if (listener_) listener_(0);
}

void BoxDocument::Append(std::string_view bytes) {
  const std::size_t end = size();
  Change(end, end, bytes);
  caret_ = anchor_ = size();
  // Dropping the history keeps any undo from reaching back across an append.
  history_.Clear();
}

void BoxDocument::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = CaretPlace(anchor);
  caret_ = CaretPlace(caret);
  history_.EndTyping();
}

void BoxDocument::Change(std::size_t from, std::size_t to, std::string_view inserted) {
  if (beforeChange_) beforeChange_(from, to, inserted);
  const std::size_t firstChanged = text_.Replace(from, to, inserted);
  if (listener_) listener_(firstChanged);
}

bool BoxDocument::Replace(std::size_t from, std::size_t to, std::string_view inserted, bool typed,
                          BoxHistory::Time at) {
  if (to < from) std::swap(from, to);
  to = std::min(to, size());
  from = std::min(from, to);
  if (from == to && inserted.empty()) return false;
  // Recorded before Change, while the removed bytes are still in the text.
  history_.Record(from, std::string_view(bytes()).substr(from, to - from), inserted, typed, at);
  Change(from, to, inserted);
  caret_ = anchor_ = CaretPlace(from + inserted.size());
  return true;
}

bool BoxDocument::Undo() {
  const BoxHistory::Step* step = history_.Undo();
  if (step == nullptr) return false;
  Change(step->position, step->position + step->inserted.size(), step->removed);
  // The undone bytes come back selected, with the anchor before them and the caret behind them.
  anchor_ = CaretPlace(step->position);
  caret_ = CaretPlace(step->position + step->removed.size());
  return true;
}

bool BoxDocument::Redo() {
  const BoxHistory::Step* step = history_.Redo();
  if (step == nullptr) return false;
  Change(step->position, step->position + step->removed.size(), step->inserted);
  caret_ = anchor_ = CaretPlace(step->position + step->inserted.size());
  return true;
}
