// libFuzzer target for the edit box's document: the input is a list of steps (set, append, replace,
// typing, select, undo, redo) on texts of GBK pairs, stray lead bytes, lone CRs and LFs. After every step
// the line index must be the index of the new bytes, the caret and the other end of the selection must
// stand where a character begins, and undoing every step must give back the text of the last set or
// append, redoing them the text before the undo.
//
// Input layout: each step is one byte of kind and then its arguments; a text argument is a length byte
// and that many bytes (cut at the input's end).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/invariant.h"
#include "qt/edit_box/box_document.h"
#include "qt/edit_box/box_text.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  bool Done() const { return at >= size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::size_t Number() { return static_cast<std::size_t>(Byte()) << 8 | Byte(); }
  std::string Text() {
    const std::size_t length = Byte() % 32;
    std::string text(reinterpret_cast<const char*>(data) + std::min(at, size), std::min(length, size - std::min(at, size)));
    at += length;
    return text;
  }
};

void CheckDocument(const BoxDocument& document) {
  BoxText fresh;
  fresh.Set(document.bytes());
  const BoxText& lines = document.text();
  Check(lines.LineCount() == fresh.LineCount(), "line count equals a fresh index");
  for (std::size_t line = 0; line < lines.LineCount(); ++line)
    Check(lines.LineStart(line) == fresh.LineStart(line), "line start equals a fresh index");
  Check(document.IsCaretPlace(document.caret()), "caret at a caret place");
  Check(document.IsCaretPlace(document.anchor()), "anchor at a caret place");
  const std::size_t next = document.NextCaretPlace(document.caret());
  Check(document.IsCaretPlace(next), "next caret place is one");
  Check(next == document.caret() || document.PreviousCaretPlace(next) == document.caret(),
        "previous of next is the caret");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  BoxDocument document;
  std::string base;  // the text of the last set or append, which undoing everything gives back
  BoxHistory::Time now{};
  while (!input.Done()) {
    const std::uint8_t kind = input.Byte() % 8;
    now += std::chrono::milliseconds(input.Byte() * 8);
    switch (kind) {
      case 0:
        document.Set(input.Text());
        base = document.bytes();
        break;
      case 1:
        document.Append(input.Text());
        base = document.bytes();
        break;
      case 2:
      case 3: {
        const std::size_t from = input.Number() % (document.size() + 1);
        const std::size_t to = input.Number() % (document.size() + 1);
        document.Replace(from, to, input.Text(), kind == 3, now);
        break;
      }
      case 4:
        document.Select(input.Number() % (document.size() + 1), input.Number() % (document.size() + 1));
        break;
      case 5:
        document.Undo();
        break;
      case 6:
        document.Redo();
        break;
      default: {
        // Everything undone gives the text of the last set or append; everything redone the text before.
        const std::string before = document.bytes();
        int undone = 0;
        while (document.Undo()) {
          ++undone;
          CheckDocument(document);
        }
        Check(document.bytes() == base, "undoing everything gives the text of the last set or append");
        for (int i = 0; i < undone; ++i) Check(document.Redo(), "every undone step can be redone");
        Check(document.bytes() == before, "redoing them gives the text before");
        break;
      }
    }
    CheckDocument(document);
  }
  return 0;
}
