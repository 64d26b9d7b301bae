#!/usr/bin/python3
"""The seed box as a screen reader meets it over AT-SPI (pyatspi, the library that Orca is built on).

    screen_reader.py PID WINDOW

PID is the program's process, WINDOW its main window's X id. The seed box holds "苹果", "A" + the byte 0xFF
(which does not decode) + "B" and "香蕉" on three lines. The script finds the box by its name among the
program's accessible objects, reads it, moves its caret, inserts "甲" through the editable-text interface
and types "z" with real keys at its end, and checks the events that a screen reader follows on the way.
It prints one line per passed step and ends with a non-zero status on the first failure; the scenario
then checks the seed file.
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

pid, window = int(sys.argv[1]), sys.argv[2]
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
pyatspi.Registry.registerEventListener(listen, "object:text-changed", "object:text-caret-moved")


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

# --- an insertion through the editable-text interface ------------------------------------------------------
heard.clear()
box.queryEditableText().insertText(5, "甲", 1)
expect("the text after the insertion", text.getText(0, -1), "苹果\nA\uf7ff甲B\n香蕉")
if not wait_until(lambda: heard_event("object:text-changed:insert", 5, "甲"), 10):
    fail(f"no insertion event; heard {heard}")
if not wait_until(lambda: heard_event("object:text-caret-moved", 6), 10):
    fail(f"no caret event behind the insertion; heard {heard}")
print("screen reader: inserted 甲 and heard the insertion and the caret", flush=True)

# --- the user types at the end: what the screen reader hears --------------------------------------------------
heard.clear()
end = text.characterCount
subprocess.run(["xdotool", "mousemove", "--window", window, "100", "100", "click", "1"], check=True)
subprocess.run(["xdotool", "windowfocus", "--sync", window, "sleep", "0.1", "key", "ctrl+End", "type", "z"],
               check=True)
if not wait_until(lambda: heard_event("object:text-changed:insert", end, "z"), 20):
    fail(f"no insertion event for the typed z at {end}; heard {heard}")
if not wait_until(lambda: heard_event("object:text-caret-moved", end + 1), 10):
    fail(f"no caret event behind the typed z; heard {heard}")
expect("the text after typing", text.getText(0, -1), "苹果\nA\uf7ff甲B\n香蕉z")
print("screen reader: heard the typed z and the caret behind it", flush=True)
