#!/usr/bin/env bash
# A status line longer than 当前状态 shows its beginning. With the search engine gone, a crawl of one
# long keyword sets the status "  关键词 KEYWORD 没有提取到相关内容！" and then waits out its delay of
# a minute. The line as the program left it must look as it does once the user has put the caret at its
# beginning (Home) and left it (Tab); at its end (End) it must look different, or the text was not long
# enough to show anything.
source "$(dirname "$0")/e2e_lib.sh"

start="$work/status"
prepare "$start" 1 60000 "状态行的开头$(printf '很长的关键词%.0s' $(seq 1 20))结尾\r\n"
stop_search_engine
start_program "$start"
wait_for_main_window
status_area="594x18+0+449"  # 当前状态 at -2,449, 598 x 18, as far as the client area shows it
away=(60 400)                # 标签1 of 分组框4: no tip, no handler

xdotool mousemove --window "$main_window" "${away[@]}"
shoot_still "$main_window" "$status_area" "$work/before.ppm"
xdotool mousemove --window "$main_window" "${start_crawl[@]}" sleep 0.2 click 1 \
  mousemove --window "$main_window" "${away[@]}"
wait_for_look "$main_window" "$status_area" "$work/before.ppm" 30 differs || fail "the crawl did not start"
shoot_still "$main_window" "$status_area" "$work/as-set.ppm"

# Puts the caret into 当前状态 with the key $1, moves the focus on and shoots the line into $2.
shoot_status_after() {
  click_at "$main_window" "${status_line[@]}"
  xdotool key "$1" Tab mousemove --window "$main_window" "${away[@]}"
  shoot_still "$main_window" "$status_area" "$2"
}
shoot_status_after End "$work/end.ppm"
shoot_status_after Home "$work/beginning.ppm"
cmp -s "$work/end.ppm" "$work/beginning.ppm" && fail "the status line is not longer than 当前状态"
cmp -s "$work/as-set.ppm" "$work/beginning.ppm" || fail "the long status line does not show its beginning"
echo "e2e: a long status line shows its beginning"

quit_with_escape
echo "e2e: 1 passed, 0 failed"
