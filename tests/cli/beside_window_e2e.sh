#!/usr/bin/env bash
# A command beside a running window on one data directory (the window under Xvfb, the commands without a
# display):
#  1. The window shows category 1: crawl, dedup and purify of category 1 are refused with code 4, say
#     so and change no file; export of category 1 reads it all the same (it writes nothing); a crawl of
#     category 2 runs beside the window and its result file is its crawl.
#  2. A command crawls category 1 (a delay of a second keeps it running): a window started then shows
#     category 2, and its click on 分类1 says that the category is in use and loads nothing; a second
#     command on category 1 is refused; the first one ends with its whole crawl in the file.
e2e_display=xvfb
source "$(dirname "$0")/cli_lib.sh"

# --- the window first --------------------------------------------------------------------------------------
start="$work/window-first"
prepare "$start" 1 0 '苹果\r\n香蕉\r\n' '旧的结果\r\n'
gbk '西瓜\r\n' >"$start/data/zz-2.txt"
start_program "$start"
wait_for_main_window
cp -a "$start/data" "$work/before"
for command in crawl dedup purify; do
  run_command "$start" "$command"
  expect_code 4 "$command beside the window"
  expect_said "category 1 is in use by another running copy of the program (a window or a command); nothing was changed" \
    "$command beside the window"
done
diff -r -x .category-claims "$work/before" "$start/data" >/dev/null ||
  fail "a refused command changed a file: $(diff -r -x .category-claims "$work/before" "$start/data")"
run_command "$start" export
expect_code 0 "export beside the window"
printf '旧的结果\n' >"$work/exported"
expect_file "$work/out" "$work/exported"
run_command "$start" crawl --category 2
expect_code 0 "a crawl of category 2 beside the window"
gbk '西瓜价格\r\n西瓜图片\r\n' >"$work/crawl-2"
expect_file "$start/data/jg-2.txt" "$work/crawl-2"
expect_running "a command beside it"
quit_with_escape
gbk '旧的结果\r\n' >"$work/results-1"
expect_file "$start/data/jg-1.txt" "$work/results-1"
echo "e2e: commands beside a window passed"

# --- the command first -------------------------------------------------------------------------------------
start="$work/command-first"
prepare "$start" 1 1000 '苹果\r\n香蕉\r\n'
start_command "$start" crawl
for _ in $(seq 1 100); do [ -s "$start/data/jg-1.txt" ] && break; sleep 0.1; done
[ -s "$start/data/jg-1.txt" ] || fail "the command's crawl wrote nothing"
start_program "$start"
wait_for_main_window
# The window shows the first free category: its load creates category 2's missing files.
for _ in $(seq 1 100); do [ -e "$start/data/zz-2.txt" ] && break; sleep 0.1; done
[ -e "$start/data/zz-2.txt" ] || fail "the window did not start on category 2"
click_at "$main_window" "${category1[@]}"
close_message "分类正在使用中！"
# A second command while the first runs, with its own output files.
code=0
(cd "$start" && exec env -u DISPLAY "$ornivex" dedup) >"$work/second.out" 2>"$work/second.err" || code=$?
[ "$code" -eq 4 ] || fail "a second command on category 1 ended with $code: $(cat "$work/second.err")"
grep -qF "category 1 is in use by another running copy" "$work/second.err" ||
  fail "a second command on category 1 did not say why: $(cat "$work/second.err")"
wait_for_command 30
expect_code 0 "the crawl beside the window"
gbk '苹果价格\r\n苹果图片\r\n香蕉价格\r\n香蕉图片\r\n' >"$work/crawl-1"
expect_file "$start/data/jg-1.txt" "$work/crawl-1"
quit_with_escape
expect_file "$start/data/jg-1.txt" "$work/crawl-1"
echo "e2e: a window beside a command passed"
