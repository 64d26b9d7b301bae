#!/usr/bin/env bash
# Closing with a result box whose file does not hold it, in the real window, on a data directory that
# is a small file system of its own (a tmpfs the test mounts; it says so and passes when it may not):
#  1. The disk is full, the user types into the result box: a click on 分类2 saves once more, fails, and
#     asks; No keeps category 1. Esc saves once more, fails, and asks; No keeps the program running.
#  2. With room again, Esc saves and ends the program with code 0 without a question; the file holds
#     what was typed.
#  3. Full again: the question answered Yes ends the program with code 0; the file keeps its last save.
source "$(dirname "$0")/e2e_lib.sh"

start="$work/small"
mkdir -p "$start/data"
if ! mount -t tmpfs -o size=96k tmpfs "$start/data" 2>"$work/mount.log"; then
  echo "e2e: SKIPPED: a small tmpfs could not be mounted here ($(cat "$work/mount.log")); run as root to see a full disk"
  exit 0
fi
# Unmounted before the scratch directory goes, also when a step fails.
trap 'umount -l "$start/data" 2>/dev/null; cleanup' EXIT

fill_disk() { dd if=/dev/zero of="$start/data/filler" bs=1k 2>/dev/null || true; }

# Types $1 at the end of the result box (分组框2 at 368,6, the box at 3,16 inside it, 218 x 421).
type_into_results() {
  xdotool mousemove --window "$main_window" 480 300 sleep 0.2 click 1 sleep 0.2 key ctrl+End type --delay 50 "$1"
}

# Waits until the process has ended; fails unless it ended with code 0.
expect_ended() {
  local code=0
  for _ in $(seq 1 300); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "the program did not end"
  wait "$program" || code=$?
  [ "$code" -eq 0 ] || fail "the program ended with code $code"
}

prepare "$start" 1 0 '苹果\r\n' '苹果价格\r\n'
start_program "$start"
wait_for_main_window
fill_disk
type_into_results "abc"
click_at "$main_window" "${category2[@]}"
question=$(wait_for_window "关键词没有保存！" 10) || fail "switching the category with unsaved results asked nothing"
press_key "$question" n
wait_for_window_gone "$question" || fail "the question did not close"
press_key "$main_window" Escape
question=$(wait_for_window "关键词没有保存！" 10) || fail "closing with unsaved results asked nothing"
press_key "$question" n
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "No ended the program"
[ "$(iconv -f GBK -t UTF-8 "$start/data/jg-1.txt")" = "$(printf '苹果价格\r\n')" ] || fail "the full disk took a save"
echo "e2e: a full disk made closing ask, and No kept the program running"

rm "$start/data/filler"
press_key "$main_window" Escape
expect_ended
gbk '苹果价格\r\nabc' >"$work/typed"
expect_file "$start/data/jg-1.txt" "$work/typed"
echo "e2e: with room again, closing saved without a question"

start_program "$start"
wait_for_main_window
fill_disk
type_into_results "def"
press_key "$main_window" Escape
question=$(wait_for_window "关键词没有保存！" 10) || fail "closing with unsaved results asked nothing"
press_key "$question" y
expect_ended
expect_file "$start/data/jg-1.txt" "$work/typed"
echo "e2e: Yes closed the program and left the last save"

echo "e2e: 3 passed, 0 failed"
