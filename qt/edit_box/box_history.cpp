#include "qt/edit_box/box_history.h"

namespace {

// A pause this long between two typed characters begins a new step.
constexpr std::chrono::milliseconds kTypingPause{1000};

bool IsBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

}  // namespace

void BoxHistory::Record(std::size_t position, std::string_view removed, std::string_view inserted, bool typed,
                        Time at) {
  steps_.resize(done_);
  if (typed && typing_ && !steps_.empty() && removed.empty() && !inserted.empty() && at - lastTyped_ < kTypingPause) {
    Step& last = steps_.back();
    const bool follows = position == last.position + last.inserted.size();
    // A word that begins after a blank begins a step; the blanks after a word stay with it.
    const bool newWord = !last.inserted.empty() && IsBlank(last.inserted.back()) && !IsBlank(inserted.front());
    if (follows && !newWord) {
      last.inserted += inserted;
      lastTyped_ = at;
      return;
    }
  }
  steps_.push_back({position, Text(removed), Text(inserted)});
  ++done_;
  typing_ = typed;
  lastTyped_ = at;
}

const BoxHistory::Step* BoxHistory::Undo() {
  typing_ = false;
  if (done_ == 0) return nullptr;
  return &steps_[--done_];
}

const BoxHistory::Step* BoxHistory::Redo() {
  typing_ = false;
  if (done_ == steps_.size()) return nullptr;
  return &steps_[done_++];
}

void BoxHistory::Clear() {
  steps_.clear();
  done_ = 0;
  typing_ = false;
}
