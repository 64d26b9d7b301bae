#!/usr/bin/env bash
# A crawl, closing during a crawl, and the two refining commands, in the real window:
#  1. A configuration of depth 2 and delay 0 and two seeds: it presses 开始抓取, waits for the completion
#     message, closes it, compares the result file byte for byte, presses Esc and expects the process
#     to end with code 0.
#  2. Delay 1500: Esc right after the crawl's first append ends the process at once with code 0, and
#     the result file holds whole batches.
#  3. A result file with repeated lines, empty lines and a last line without CR LF: 去除重复 and then
#     结果提纯 each rewrite it to the expected text, byte for byte; Esc leaves it so.
source "$(dirname "$0")/e2e_lib.sh"

# --- a crawl of depth 2 to its completion message, then Esc -------------------------------------------
start="$work/crawl"
prepare "$start" 2 0 '苹果\r\n香蕉\r\n'
start_program "$start"
wait_for_main_window
click_at "$main_window" "${start_crawl[@]}"
close_message "当前抓取工作完成"

gbk '苹果价格\r\n苹果图片\r\n香蕉价格\r\n香蕉图片\r\n' >"$work/level1"
gbk '香蕉价格价格\r\n香蕉价格图片\r\n香蕉图片价格\r\n香蕉图片图片\r\n' >"$work/level2a"
gbk '苹果价格价格\r\n苹果价格图片\r\n苹果图片价格\r\n苹果图片图片\r\n' >"$work/level2b"
cat "$work/level1" "$work/level2a" "$work/level2b" >"$work/expected-results"
expect_file "$start/data/jg-1.txt" "$work/expected-results"
[ "$(wc -l <"$work/requests.log")" -eq 6 ] || fail "expected 6 requests, got $(wc -l <"$work/requests.log")"
quit_with_escape
expect_file "$start/data/jg-1.txt" "$work/expected-results"
echo "e2e: crawl to completion passed"

# --- Esc in the middle of a crawl ends the program at once -------------------------------------------
start="$work/interrupted"
prepare "$start" 1 1500 '苹果\r\n香蕉\r\n橙子\r\n西瓜\r\n'
start_program "$start"
wait_for_main_window
click_at "$main_window" "${start_crawl[@]}"
for _ in $(seq 1 600); do [ -s "$start/data/jg-1.txt" ] && break; sleep 0.05; done
[ -s "$start/data/jg-1.txt" ] || fail "the crawl wrote nothing"
quit_with_escape
# The file holds the last completed save: whole batches, in order.
gbk '苹果价格\r\n苹果图片\r\n香蕉价格\r\n香蕉图片\r\n橙子价格\r\n橙子图片\r\n西瓜价格\r\n西瓜图片\r\n' >"$work/all"
head -c "$(stat -c %s "$start/data/jg-1.txt")" "$work/all" >"$work/prefix"
expect_file "$start/data/jg-1.txt" "$work/prefix"
lines=$(wc -l <"$start/data/jg-1.txt")
[ $((lines % 2)) -eq 0 ] || fail "a batch was cut"
[ "$lines" -lt 8 ] || fail "the crawl had ended before Esc"
echo "e2e: closing during a crawl passed"

# --- 去除重复 and then 结果提纯 on the result box of category 1 ----------------------------------------
# 啊啊 is B0 A1 B0 A1: the seed “ (A1 B0) lies inside it only across two characters, so it does not match;
# the seed file ends with CR LF, which gives no empty seed that would match every line.
start="$work/refine"
prepare "$start" 1 0 '“\r\n香蕉\r\n苹果\r\n' \
  '苹果价格\r\n香蕉\r\n\r\n苹果价格\r\n啊啊\r\n说“好”\r\n\r\n香蕉\r\n西瓜汁\r\n苹果价格'
start_program "$start"
wait_for_main_window
click_at "$main_window" "${remove_duplicates[@]}"
gbk '\r\n啊啊\r\n说“好”\r\n\r\n香蕉\r\n西瓜汁\r\n苹果价格\r\n' >"$work/deduplicated"
wait_for_file "$start/data/jg-1.txt" "$work/deduplicated"
click_at "$main_window" "${purify_results[@]}"
gbk '说“好”\r\n香蕉\r\n苹果价格\r\n' >"$work/purified"
wait_for_file "$start/data/jg-1.txt" "$work/purified"
quit_with_escape
expect_file "$start/data/jg-1.txt" "$work/purified"
echo "e2e: removing duplicates and purifying passed"

echo "e2e: 3 passed, 0 failed"
