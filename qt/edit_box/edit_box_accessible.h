#pragma once
// What a screen reader has of an edit box. To the accessibility clients (AT-SPI on Linux) the box is an
// editable multi-line text named after the group box it sits in, with its text, caret and selection at
// offsets in characters (qt/edit_box/box_characters.h: one CR LF is one '\n'), the rectangles of the
// characters in view, and edits (insert, delete, replace) that take the user's own way: recorded for
// undo, one textChanged each, so the box's file is saved. The widget tells this side of every change of
// its text, caret and selection, and this side sends the events that the clients follow: text inserted,
// removed or replaced, caret moved, selection changed.
//
// All of it costs nothing while no client listens (QAccessible::isActive()), apart from forgetting the
// counted offsets after a change.

#include <cstddef>
#include <optional>
#include <string_view>

#include "qt/edit_box/box_characters.h"

class BoxDocument;
class EditBox;

// Makes Qt give every EditBox the accessible interface of this file. Later calls do nothing.
void InstallEditBoxAccessible();

class EditBoxAccessibility {
 public:
  EditBoxAccessibility(EditBox& box, const BoxDocument& document);

  const BoxCharacters& characters() const { return characters_; }

  // The document is about to replace its bytes [from, to) with `inserted`.
  void BeforeChange(std::size_t from, std::size_t to, std::string_view inserted);
  // It did; its text is new from the line `firstChangedLine` on.
  void AfterChange(std::size_t firstChangedLine);
  // After every change of the box: tells the clients when the caret or the selection moved.
  void CaretMayHaveMoved();

 private:
  EditBox& box_;
  const BoxDocument& document_;
  BoxCharacters characters_;
  std::optional<CharacterChange> changing_;
  // What the clients were last told of, in bytes; a change of the text moves every offset behind it.
  std::size_t toldCaret_ = 0;
  std::size_t toldAnchor_ = 0;
  bool textChangedSinceTold_ = false;
};
