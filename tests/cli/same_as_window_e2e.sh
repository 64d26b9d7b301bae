#!/usr/bin/env bash
# The commands against the window, in the same scenario: the window is the real program under Xvfb,
# driven with real input; the command is the same executable with a command, started without a display.
# Each works in a start-up directory of its own on the same files; the result files must be equal byte
# for byte.
#  1. A crawl of depth 3 and delay 0 of seeds with an empty line, a blank inside a keyword and a "#",
#     over an earlier result list: the window's 开始抓取 to its completion message, `ornivex crawl`.
#  2. 去除重复 and then 结果提纯 on a result list with repeated and empty lines, bytes that are not GBK,
#     a lone LF and a last line without CR LF: after each step the window's file and the command's.
e2e_display=xvfb
source "$(dirname "$0")/cli_lib.sh"

# --- the crawl ------------------------------------------------------------------------------------------------
seeds='苹果\r\n\r\n香 蕉\r\n橙子#汁\r\n'
for side in window command; do prepare "$work/$side" 3 0 "$seeds" '旧的结果\r\n'; done

start_program "$work/window"
wait_for_main_window
click_at "$main_window" "${start_crawl[@]}"
close_message "当前抓取工作完成"
quit_with_escape

run_command "$work/command" crawl
expect_code 0 "ornivex crawl"
expect_no_output "ornivex crawl"
[ "$(wc -l <"$work/command/data/jg-1.txt")" -eq 42 ] || fail "the crawl found $(wc -l <"$work/command/data/jg-1.txt") lines, not 42"
expect_file "$work/command/data/jg-1.txt" "$work/window/data/jg-1.txt"
expect_file "$work/command/data/zz-1.txt" "$work/window/data/zz-1.txt"
echo "e2e: the crawl's result file is the window's"

# --- 去除重复, then 结果提纯 -----------------------------------------------------------------------------------
seeds='“\r\n香蕉\r\n苹果\r\n'
list="data/jg-1.txt"
for side in window command; do
  prepare "$work/$side-refine" 1 0 "$seeds"
  { gbk '苹果价格\r\n香蕉\r\n\r\n苹果价格\r\n啊啊\r\n说“好”\r\n\r\n香蕉\r\n西瓜汁\r\n'
    printf '\xb0\x81\xff\r\n\xb0\x81\xff\r\n'
    gbk '香蕉\n苹果\r\n苹果价格'; } >"$work/$side-refine/$list"
done

# Waits until the window's list is no longer the file $1: a refining command saves its output once.
wait_for_change() {
  for _ in $(seq 1 100); do cmp -s "$work/window-refine/$list" "$1" || return 0; sleep 0.1; done
  fail "the window's $2 did not change the list"
}

start_program "$work/window-refine"
wait_for_main_window
for step in dedup purify; do
  cp "$work/window-refine/$list" "$work/before-$step"
  if [ "$step" = dedup ]; then click_at "$main_window" "${remove_duplicates[@]}"; else click_at "$main_window" "${purify_results[@]}"; fi
  wait_for_change "$work/before-$step" "$step"
  run_command "$work/command-refine" "$step"
  expect_code 0 "ornivex $step"
  expect_no_output "ornivex $step"
  expect_file "$work/command-refine/$list" "$work/window-refine/$list"
  echo "e2e: ornivex $step left the window's list"
done
quit_with_escape
expect_file "$work/command-refine/$list" "$work/window-refine/$list"
expect_said "提纯完成，现在还有" "ornivex purify"
echo "e2e: the commands' result files are the window's"
