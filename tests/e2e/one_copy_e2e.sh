#!/usr/bin/env bash
# One running copy per data directory, in the real window:
#  1. A second start in the same start-up directory says that the data directory is in use, brings the
#     running copy's window to the front, and ends without touching a file of the data directory.
#  2. A copy killed with SIGKILL leaves nothing behind that blocks the next start.
source "$(dirname "$0")/e2e_lib.sh"

# Every file of the data directory with its inode, size and modification time, and the directory's own.
data_state() {
  (cd "$1" && find data -printf '%p %i %s %T@\n' | sort)
}

start="$work/shared"
prepare "$start" 1 0 '苹果\r\n' '苹果价格\r\n'
start_program "$start"
first=$program
wait_for_main_window
first_window=$main_window
before=$(data_state "$start")

start_program "$start"
second=$program
close_message "本工具已经在运行！"
for _ in $(seq 1 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second copy did not end"
code=0
wait "$second" || code=$?
[ "$code" -eq 0 ] || fail "the second copy ended with code $code"
[ "$(data_state "$start")" = "$before" ] || fail "the second copy touched the data directory"
kill -0 "$first" 2>/dev/null || fail "the running copy ended"
# The second copy's message took the keyboard, and nothing gives it back when that copy ends, unless
# the running copy comes to the front.
for _ in $(seq 1 100); do
  focused=$(xdotool getwindowfocus 2>/dev/null || true)
  [ "$focused" = "$first_window" ] && break
  sleep 0.1
done
[ "$focused" = "$first_window" ] || fail "the running copy's window was not brought to the front ($focused, not $first_window)"
echo "e2e: a second start left the data directory alone and brought the running copy to the front"

kill -KILL "$first"
wait "$first" 2>/dev/null || true
start_program "$start"
# The window found belongs to the new process (wait_for_window looks by its pid).
wait_for_main_window
quit_with_escape
echo "e2e: a killed copy left nothing that blocks the next start"

echo "e2e: 2 passed, 0 failed"
