#!/usr/bin/env bash
# The seed box as a screen reader meets it: the real program on a session bus of its own, with the
# accessibility bus and registry that the desktop starts for screen readers (at-spi2-core), and Qt's
# bridge to it switched on as it is when a screen reader runs. screen_reader.py finds the seed box by the
# name of its group box, reads its text, caret and a line, moves the caret, inserts 甲 through the
# editable-text interface, which is saved and is undone and redone with Ctrl+Z and Ctrl+Shift+Z as the
# user's own edit, and hears the events of each of these and of typing, Backspace and a selection with
# real keys. Then the seed file holds every edit, byte for byte, beside a byte that does not decode.
source "$(dirname "$0")/e2e_lib.sh"
export LC_ALL=C.UTF-8

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed (./scripts/setup installs it)"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is not installed (./scripts/setup installs it)"
command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (./scripts/setup installs it)"

# A session bus of this run's own; the accessibility bus launcher is started on it when first asked for,
# and ends with it. The display is this run's own too, so the launcher's bus is.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
  3>"$work/bus.address" 4>"$work/bus.pid" </dev/null >/dev/null 2>"$work/bus.log" || fail "no session bus"
pids+=("$(cat "$work/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start="$work/reader"
prepare "$start" 1 0 ''
{ gbk '苹果\r\n'; printf 'A\377B\r\n'; gbk '香蕉'; } >"$start/data/zz-1.txt"
start_program "$start"
wait_for_main_window

/usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$program" "$main_window" "$start/data/zz-1.txt" \
  >"$work/reader.log" 2>&1 || { cat "$work/reader.log" >&2; fail "the screen reader's steps"; }
cat "$work/reader.log"
{ gbk '苹果\r\n'; printf 'A\377'; gbk '甲'; printf 'B\r\n'; gbk '香蕉y'; } >"$work/edited"
wait_for_file "$start/data/zz-1.txt" "$work/edited"
quit_with_escape
echo "e2e: the seed file holds what the screen reader inserted and what was typed"
echo "e2e: 1 passed, 0 failed"
