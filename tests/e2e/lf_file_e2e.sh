#!/usr/bin/env bash
# A seed file whose lines end in LF alone, as Linux programs write it, in the real window:
#  1. Opened and closed with Esc: the program ends at once, without a question, and the file keeps its
#     bytes (the load never rewrites a file).
#  2. Opened and typed in at the end of its second line: the box shows one keyword a line, and the save
#     of the keystroke writes every line with CR LF.
source "$(dirname "$0")/e2e_lib.sh"
export LC_ALL=C.UTF-8

start="$work/lf"
prepare "$start" 1 0 '' '结果\r\n'
printf '苹果\n香蕉\n橙子\n' | iconv -f UTF-8 -t GBK >"$start/data/zz-1.txt"
cp "$start/data/zz-1.txt" "$work/as-written"

start_program "$start"
wait_for_main_window
quit_with_escape 5
expect_file "$start/data/zz-1.txt" "$work/as-written"
echo "e2e: opened and closed, the LF file keeps its bytes"

start_program "$start"
wait_for_main_window
click_at "$main_window" "${seed_box[@]}"
xdotool windowfocus --sync "$main_window" sleep 0.1 key --delay 60 ctrl+Home Down End
xdotool type 'X'
gbk '苹果\r\n香蕉X\r\n橙子\r\n' >"$work/typed"
wait_for_file "$start/data/zz-1.txt" "$work/typed"
quit_with_escape
echo "e2e: typed at the end of the second line, the file holds CR LF lines"
echo "e2e: 2 passed, 0 failed"
