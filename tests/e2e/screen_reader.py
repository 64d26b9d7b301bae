#!/usr/bin/python3
"""The seed box as a screen reader meets it over AT-SPI (pyatspi, the library that Orca is built on).

    screen_reader.py PID WINDOW SEED_FILE

PID is the program's process, WINDOW its main window's X id, SEED_FILE the seed file of the category
shown. The seed box holds "苹果", "A" + the byte 0xFF (which does not decode) + "B" and "香蕉" on three
lines. The script finds the box by its name among the program's accessible objects and reads it, moves
its caret, inserts "甲" through the editable-text interface (and sees it saved, undone and redone with
the keys), then types, deletes and selects at the end with real keys; at each step it checks the events
that a screen reader follows. It prints one line per passed step and ends with a non-zero status on the
first failure.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

SEED_BOX = "输入核心 种子关键词"
RESULT_BOX = "括展关键词 抓取结果"
# The box's text in characters: one line break is one "\n", the byte 0xFF is U+F700 + 0xFF.
LOADED = "苹果\nA\uf7ffB\n香蕉"

pid, window, seed_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
heard = []


def fail(message):
    print(f"screen reader: FAILED: {message}", file=sys.stderr, flush=True)
    sys.exit(1)


def expect(what, actual, expected):
    if actual != expected:
        fail(f"{what}: {actual!r}, expected {expected!r}")


def wait_until(condition, seconds):
    """Lets the events in and asks `condition` until it holds or the seconds are over."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        found = condition()
        if found:
            return found
        time.sleep(0.02)
    return None


def named(root, name):
    """The editable text called `name` below `root`, or None."""
    return pyatspi.findDescendant(root, lambda a: a.name == name and a.getRole() == pyatspi.ROLE_TEXT)


def find_box(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return named(app, name)
    return None


def heard_event(kind, offset, text=None):
    return any(e[0] == kind and e[1] == offset and (text is None or e[2] == text) for e in heard)


def expect_heard(what, kind, offset, text=None):
    if not wait_until(lambda: heard_event(kind, offset, text), 20):
        fail(f"{what}: no {kind} at {offset} {text or ''}; heard {heard}")


def expect_text(what, expected):
    if not wait_until(lambda: text.getText(0, -1) == expected, 20):
        fail(f"{what}: the text is {text.getText(0, -1)!r}, expected {expected!r}")


def expect_file(what, expected):
    """The seed file, saved from the box's textChanged, holds `expected` (with CR LF) in GBK, U+F7FF as the
    byte 0xFF that it stands for."""
    wanted = b"\xff".join(part.encode("gbk") for part in expected.split("\uf7ff"))
    def holds():
        with open(seed_file, "rb") as f:
            return f.read() == wanted
    if not wait_until(holds, 20):
        fail(f"{what}: the seed file does not hold {expected!r}")


def keys(*names):
    """Real key presses in the main window, which has the keyboard."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "sleep", "0.1", "key", "--delay", "60", *names],
                   check=True)


def listen(event):
    if event.source == box:
        heard.append((event.type, event.detail1, event.any_data if isinstance(event.any_data, str) else None))


# --- found by its name, an editable multi-line text with the text of the file ------------------------------
box = wait_until(lambda: find_box(SEED_BOX), 60)
if box is None:
    fail(f'no editable text named "{SEED_BOX}" in the program')
states = box.getState()
for state in (pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTI_LINE, pyatspi.STATE_FOCUSABLE):
    if not states.contains(state):
        fail(f"the seed box is not {state}")
if find_box(RESULT_BOX) is None:
    fail(f'no editable text named "{RESULT_BOX}"')
text = box.queryText()
expect("the text", text.getText(0, -1), LOADED)
expect("the characters", text.characterCount, len(LOADED))
expect("the caret", text.caretOffset, 0)
expect("the line at the byte that does not decode", text.getTextAtOffset(4, pyatspi.TEXT_BOUNDARY_LINE_START),
       ("A\uf7ffB\n", 3, 7))
print("screen reader: found by name, read the text, the caret and a line", flush=True)

# --- the caret moved by the screen reader, and the event that says so ---------------------------------------
pyatspi.Registry.registerEventListener(listen, "object:text-changed", "object:text-caret-moved",
                                       "object:text-selection-changed")


# The program hears of the new listener a moment later; until then it sends no events. So the caret goes
# back and forth until the event arrives.
def caret_to_b():
    text.setCaretOffset(0)
    text.setCaretOffset(5)
    return wait_until(lambda: heard_event("object:text-caret-moved", 5), 0.5)


if not wait_until(caret_to_b, 30):
    fail(f"no caret event for offset 5; heard {heard}")
expect("the caret after the move", text.caretOffset, 5)
print("screen reader: moved the caret before B and heard it move", flush=True)

# --- an insertion through the editable-text interface: the user's edit, saved and undone --------------------
heard.clear()
box.queryEditableText().insertText(5, "甲", 1)
expect_text("after the insertion", "苹果\nA\uf7ff甲B\n香蕉")
expect_heard("the insertion", "object:text-changed:insert", 5, "甲")
expect_heard("the caret behind the insertion", "object:text-caret-moved", 6)
expect_file("after the insertion", "苹果\r\nA\uf7ff甲B\r\n香蕉")
subprocess.run(["xdotool", "mousemove", "--window", window, "100", "100", "click", "1"], check=True)
heard.clear()
keys("ctrl+z")
expect_text("after Ctrl+Z", LOADED)
expect_heard("the undo", "object:text-changed:delete", 5, "甲")
expect_file("after Ctrl+Z", "苹果\r\nA\uf7ffB\r\n香蕉")
heard.clear()
keys("ctrl+shift+z")
expect_text("after Ctrl+Shift+Z", "苹果\nA\uf7ff甲B\n香蕉")
expect_heard("the redo", "object:text-changed:insert", 5, "甲")
print("screen reader: inserted 甲, heard it, saw it saved, undone and redone", flush=True)

# --- the user types, deletes and selects at the end: what the screen reader hears ---------------------------
end = text.characterCount
heard.clear()
keys("ctrl+End", "z", "q")
expect_heard("the typed z", "object:text-changed:insert", end, "z")
expect_heard("the typed q", "object:text-changed:insert", end + 1, "q")
expect_heard("the caret behind q", "object:text-caret-moved", end + 2)
heard.clear()
keys("BackSpace")
expect_heard("Backspace", "object:text-changed:delete", end + 1, "q")
expect_heard("the caret after Backspace", "object:text-caret-moved", end + 1)
heard.clear()
keys("shift+Left")
expect_heard("Shift+Left", "object:text-selection-changed", 0)
expect("the selection", text.getSelection(0), (end, end + 1))
heard.clear()
keys("y")
expect_heard("y typed over the selected z", "object:text-changed:delete", end, "z")
expect_heard("y typed over the selected z", "object:text-changed:insert", end, "y")
expect_text("after typing", "苹果\nA\uf7ff甲B\n香蕉y")
print("screen reader: heard typing, Backspace, a selection and typing over it", flush=True)
