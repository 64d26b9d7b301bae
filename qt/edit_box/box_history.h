#pragma once
// The undo history of an edit box: the user's own edits, each as the bytes it removed and inserted at a
// position, so an undo of a million-line box costs the edit, not the box.
//
// Typing is undone by words and pauses, as in desktop editors: characters typed one after the other
// at the place where the last one went in are one step, until a word begins after a blank or a line
// break, or the typing paused for a second; a caret moved by the user or any other edit ends the step.

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text.h"

class BoxHistory {
 public:
  using Time = std::chrono::steady_clock::time_point;

  // One step: at `position`, `removed` gave way to `inserted`.
  struct Step {
    std::size_t position;
    Text removed;
    Text inserted;
  };

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }

  // Records an edit (the redo steps are dropped). A typed edit at `at` joins the step before it where
  // the rule above lets it.
  void Record(std::size_t position, std::string_view removed, std::string_view inserted, bool typed, Time at);
  // The next typed edit begins a step of its own.
  void EndTyping() { typing_ = false; }
  // The step to undo, which counts as undone; or null.
  const Step* Undo();
  // The step to redo, which counts as done; or null.
  const Step* Redo();
  void Clear();

 private:
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest redone
  bool typing_ = false;   // the last step is typing that a typed edit may join
  Time lastTyped_;
};
