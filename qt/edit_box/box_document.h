#pragma once
// What an edit box holds, apart from how it is shown: the GBK bytes with their line index, the caret and
// the selection, the undo history, and the rules for where the caret may stand. No Qt: the unit tests
// and the fuzz target drive it as it is.
//
// The caret stands where a character begins, as the codec reads the line (a GBK pair is one character,
// every other byte one), or at the end of a line; never between the CR and the LF of a line break.
// Every change of the bytes is told to the listener with the first line it changed, so the view can
// forget what it laid out from there on.

#include <cstddef>
#include <functional>
#include <string_view>

#include "qt/edit_box/box_history.h"
#include "qt/edit_box/box_text.h"
#include "text/text.h"

class BoxDocument {
 public:
  using ChangeListener = std::function<void(std::size_t firstChangedLine)>;
  // Told before every change of the bytes, while they are still the old ones: [from, to) gives way to
  // `inserted` (a whole new text: from the start to the end).
  using BeforeChangeListener = std::function<void(std::size_t from, std::size_t to, std::string_view inserted)>;

  const BoxText& text() const { return text_; }
  const Text& bytes() const { return text_.bytes(); }
  std::size_t size() const { return text_.size(); }

  std::size_t caret() const { return caret_; }
  std::size_t anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::string_view Selected() const;

  // ---- the caret rules ----
  bool IsCaretPlace(std::size_t position) const;
  // The caret place at or after `position` in its line: the end of the line for a position between the
  // CR and the LF of its line break, the end of the text for one beyond it.
  std::size_t CaretPlace(std::size_t position) const;
  // One character on or back, over a line break as one step; the end and the start stay where they are.
  std::size_t NextCaretPlace(std::size_t position) const;
  std::size_t PreviousCaretPlace(std::size_t position) const;
  // The caret place at or after `position` found by a scan from `start`, a caret place before it in the
  // same line: what a walk through a long line uses, which must not scan back to the line's start for
  // every place it looks for.
  std::size_t CaretPlaceFrom(std::size_t start, std::size_t position) const;
  // Whether the bytes at `position` make one character of two bytes (a GBK pair within the line).
  bool IsPairAt(std::size_t position) const;

  // ---- changes that no undo takes back ----
  // The whole text: caret at the start, nothing selected, no history.
  void Set(Text text);
  // The bytes at the end; the caret behind them, nothing selected. The history is cleared: its steps
  // stand by position, and an append after them would make their undo wrong.
  void Append(std::string_view bytes);
  // Moves the caret and the other end of the selection, each to its caret place. Ends a typing step.
  void Select(std::size_t anchor, std::size_t caret);

  // ---- the user's edits ----
  // Replaces [from, to) (in either order) with `inserted` and records it for undo; the caret goes behind
  // it, at its caret place (the inserted bytes may join a byte beside them into one character). A typed
  // edit may join the typing step before it (qt/edit_box/box_history.h). False when nothing changes.
  bool Replace(std::size_t from, std::size_t to, std::string_view inserted, bool typed = false,
               BoxHistory::Time at = BoxHistory::Time::clock::now());
  // The last step undone: the bytes it removed back in place and selected, the caret at their end.
  bool Undo();
  // The next step done again, the caret behind it.
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }

  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
  void SetBeforeChangeListener(BeforeChangeListener listener) { beforeChange_ = std::move(listener); }

 private:
  void Change(std::size_t from, std::size_t to, std::string_view inserted);
  // The length of the character at `position` of a line that ends at `lineEnd`.
  std::size_t CharacterLength(std::size_t position, std::size_t lineEnd) const;
  // A place at or before `position` in the line beginning at `lineStart` where a character begins.
  std::size_t CharacterStartBefore(std::size_t position, std::size_t lineStart) const;

  BoxText text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  BoxHistory history_;
  ChangeListener listener_;
  BeforeChangeListener beforeChange_;
};
