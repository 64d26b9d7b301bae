#!/usr/bin/env bash
# Copies side by side on one data directory, in the real window:
#  1. Copy A starts on category 1; copy B, started in the same directory, starts on category 2. Both
#     crawl at once against the one search engine; each result file holds its own crawl byte for byte.
#  2. A click in B on 分类1 says that the category is open in another copy and changes no file; B stays
#     on category 2.
#  3. Once A has ended by Esc, B switches to category 1; once a new A there has been killed with
#     SIGKILL, B switches to category 1 again: each time a keystroke in B reaches zz-1.txt.
#  4. When running copies claim all twenty categories, a further start says so, brings a running copy
#     to the front and ends without touching a file.
source "$(dirname "$0")/e2e_lib.sh"

hold_categories="$(dirname "$ornivex")/e2e_hold_categories"
[ -x "$hold_categories" ] || fail "$hold_categories is missing: build the target e2e_hold_categories"

# Every file of the data directory with its inode, size and modification time, and the directory's own.
data_state() {
  (cd "$1" && find data -printf '%p %i %s %T@\n' | sort)
}

# Into $3: what a crawl of depth 2 from the seeds $1 and $2 finds at the test's engine.
expected_crawl() {
  local a=$1 b=$2
  gbk "${a}价格\r\n${a}图片\r\n${b}价格\r\n${b}图片\r\n" >"$3"
  gbk "${b}价格价格\r\n${b}价格图片\r\n${b}图片价格\r\n${b}图片图片\r\n" >>"$3"
  gbk "${a}价格价格\r\n${a}价格图片\r\n${a}图片价格\r\n${a}图片图片\r\n" >>"$3"
}

# Makes the copy $1 with the main window $2 the one the steps act on.
use_copy() {
  program=$1
  main_window=$2
}

# Clicks at $1 $2 in the current copy's main window, which comes on top first: the two windows lie over
# each other, and a click lands on whichever is on top.
click() {
  xdotool windowraise "$main_window" sleep 0.2
  click_at "$main_window" "$@"
}

# Types $1 at the end of the seed box of the current copy.
type_into_seeds() {
  click "${seed_box[@]}"
  xdotool sleep 0.2 key ctrl+End type --delay 50 "$1"
}

start="$work/shared"
prepare "$start" 2 1000 '苹果\r\n香蕉\r\n'
gbk '西瓜\r\n橙子\r\n' >"$start/data/zz-2.txt"

# --- two copies crawl their own categories at once -----------------------------------------------------
start_program "$start"
copy_a=$program
wait_for_main_window
window_a=$main_window
start_program "$start"
copy_b=$program
wait_for_main_window
window_b=$main_window

use_copy "$copy_a" "$window_a"
click "${start_crawl[@]}"
use_copy "$copy_b" "$window_b"
click "${start_crawl[@]}"
use_copy "$copy_a" "$window_a"
close_message "当前抓取工作完成"
use_copy "$copy_b" "$window_b"
close_message "当前抓取工作完成"

expected_crawl 苹果 香蕉 "$work/crawl-a"
expected_crawl 西瓜 橙子 "$work/crawl-b"
expect_file "$start/data/jg-1.txt" "$work/crawl-a"
expect_file "$start/data/jg-2.txt" "$work/crawl-b"
[ "$(wc -l <"$work/requests.log")" -eq 12 ] || fail "expected 12 requests, got $(wc -l <"$work/requests.log")"
# At once: B's first request came before A's last one.
first_of_b=$(lines_holding "$work/requests.log" 西瓜 | head -n 1)
last_of_a=$(lines_holding "$work/requests.log" 苹果图片 | tail -n 1)
[ "$first_of_b" -lt "$last_of_a" ] || fail "the two crawls did not run at once (requests.log: B from line $first_of_b, A to line $last_of_a)"
echo "e2e: two copies crawled their own categories at once, each file its own crawl"

# --- a category that the other copy shows --------------------------------------------------------------
before=$(data_state "$start")
click "${category1[@]}"
close_message "分类正在使用中！"
[ "$(data_state "$start")" = "$before" ] || fail "the refused category switch touched the data directory"
type_into_seeds "x"
gbk '西瓜\r\n橙子\r\nx' >"$work/seeds-b"
wait_for_file "$start/data/zz-2.txt" "$work/seeds-b"
echo "e2e: a click on the other copy's category changed no file, and B stayed on its own"

# --- the category is free once its copy has ended -------------------------------------------------------
use_copy "$copy_a" "$window_a"
quit_with_escape
use_copy "$copy_b" "$window_b"
click "${category1[@]}"
type_into_seeds "y"
gbk '苹果\r\n香蕉\r\ny' >"$work/seeds-a"
wait_for_file "$start/data/zz-1.txt" "$work/seeds-a"
echo "e2e: after A ended by Esc, B switched to category 1"

click "${category2[@]}"
start_program "$start"
copy_a=$program
wait_for_main_window
window_a=$main_window
kill -KILL "$copy_a"
code=0
{ wait "$copy_a"; } 2>/dev/null || code=$?
[ "$code" -eq 137 ] || fail "the copy on category 1 was not ended by SIGKILL (code $code)"
use_copy "$copy_b" "$window_b"
click "${category1[@]}"
type_into_seeds "z"
gbk '苹果\r\n香蕉\r\nyz' >"$work/seeds-a"
wait_for_file "$start/data/zz-1.txt" "$work/seeds-a"
echo "e2e: after A was killed with SIGKILL, B switched to category 1"

# --- every category claimed -----------------------------------------------------------------------------
start_program "$start"
copy_a=$program
wait_for_main_window
window_a=$main_window
(cd "$start" && exec "$hold_categories" 3 20) >"$work/holders.out" 2>"$work/holders.log" &
pids+=($!)
for _ in $(seq 1 100); do grep -q ready "$work/holders.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/holders.out" || fail "categories 3 to 20 could not be claimed"
before=$(data_state "$start")

start_program "$start"
copy_c=$program
close_message "本工具已经在运行！"
for _ in $(seq 1 300); do kill -0 "$copy_c" 2>/dev/null || break; sleep 0.1; done
kill -0 "$copy_c" 2>/dev/null && fail "the start that found every category claimed did not end"
code=0
wait "$copy_c" || code=$?
[ "$code" -eq 0 ] || fail "that start ended with code $code"
[ "$(data_state "$start")" = "$before" ] || fail "that start touched the data directory"
# Its message took the keyboard, and nothing gives it back when that start ends, unless the copy that
# answers later starts (A, the first copy to start after the last one that answered had ended) comes to
# the front.
focused=""
for _ in $(seq 1 100); do
  focused=$(xdotool getwindowfocus 2>/dev/null || true)
  [ "$focused" = "$window_a" ] && break
  sleep 0.1
done
[ "$focused" = "$window_a" ] || fail "no running copy was brought to the front ($focused, not $window_a)"
kill -0 "$copy_a" 2>/dev/null && kill -0 "$copy_b" 2>/dev/null || fail "a running copy ended"
echo "e2e: a start that found every category claimed left the data directory alone and brought a copy to the front"

use_copy "$copy_a" "$window_a"
quit_with_escape
use_copy "$copy_b" "$window_b"
quit_with_escape

echo "e2e: 5 passed, 0 failed"
