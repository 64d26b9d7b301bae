#!/usr/bin/env bash
# The edit boxes as a user handles them, in the real window, with real keys, pointer and clipboard:
#  1. Latin and Chinese text typed at the end of a line (xdotool types each character as a key).
#  2. A click on the second row of a wrapped long line puts the caret inside that line.
#  3. Shift+End selects a line, Ctrl+X cuts it and Ctrl+V pastes it into the result box; a Chinese text
#     that another program offers on the clipboard is pasted with its line break.
#  4. A double click copies the box ("剪切关键词成功！"): pasted into the other box, it is the box's text.
#  5. A crawl appends 300 lines and the view follows them: a click on the box's last row types at the
#     end. Ten notches of the wheel scroll 30 rows up: a click on the top row types 30 rows higher.
source "$(dirname "$0")/e2e_lib.sh"
export LC_ALL=C.UTF-8

seed_box=(100 200)    # 分组框1 at 2,6, the box at 3,16 in it, 202 x 331
result_box=(480 200)  # 分组框2 at 368,6, the box at 3,16 in it, 218 x 421

# Keys to the main window, which has the keyboard.
keys() {
  xdotool windowfocus --sync "$main_window" sleep 0.1 key --delay 60 "$@"
}

long='这是一个很长很长的种子关键词它应该在框里自动换行显示出来很长很长'
start="$work/box"
prepare "$start" 1 0 "苹果\r\n$long\r\n香蕉\r\n" '结果一\r\n'
start_program "$start"
wait_for_main_window

# --- typing --------------------------------------------------------------------------------------------
click_at "$main_window" "${seed_box[@]}"
keys ctrl+Home End
xdotool type --delay 80 'abc'
xdotool type --delay 150 '中文'
gbk "苹果abc中文\r\n$long\r\n香蕉\r\n" >"$work/typed"
wait_for_file "$start/data/zz-1.txt" "$work/typed"
echo "e2e: typing passed"

# --- word wrap -----------------------------------------------------------------------------------------
# The first row begins about 28 pixels down the client area (the box at 22, its frame, a margin of 4);
# whether rows are 13 or 18 pixels high, y 65 is on the second row of the long line.
click_at "$main_window" 15 65
xdotool type 'W'
wait_for_lines_holding "$start/data/zz-1.txt" W >/dev/null
second=$(sed -n 2p "$start/data/zz-1.txt" | tr -d '\r' | iconv -f GBK -t UTF-8)
[ "${second/W/}" = "$long" ] || fail "the click did not land in the long line: \"$second\""
before_w=${second%%W*}
[ "${#before_w}" -ge 8 ] || fail "the click landed on the first row of the long line: \"$second\""
echo "e2e: a click on a wrapped line's second row passed (${#before_w} characters before it)"

# --- cut, paste, and a paste from another program -----------------------------------------------------
cp "$start/data/zz-1.txt" "$work/before-cut"
keys ctrl+Home shift+End ctrl+x
{ printf '\r\n'; tail -n +2 "$work/before-cut"; } >"$work/after-cut"
wait_for_file "$start/data/zz-1.txt" "$work/after-cut"
click_at "$main_window" "${result_box[@]}"
keys ctrl+End ctrl+v
gbk '结果一\r\n苹果abc中文' >"$work/pasted"
wait_for_file "$start/data/jg-1.txt" "$work/pasted"
offer_clipboard $'外部粘贴\n第二行'
keys ctrl+v
gbk '结果一\r\n苹果abc中文外部粘贴\r\n第二行' >"$work/pasted"
wait_for_file "$start/data/jg-1.txt" "$work/pasted"
echo "e2e: cut and paste passed"

# --- a double click copies the box ----------------------------------------------------------------------
xdotool mousemove --window "$main_window" "${result_box[@]}" sleep 0.2 click --repeat 2 --delay 80 1
close_message "剪切关键词成功！"
click_at "$main_window" "${seed_box[@]}"
keys ctrl+End ctrl+v
{ cat "$work/after-cut"; cat "$work/pasted"; } >"$work/copied"
wait_for_file "$start/data/zz-1.txt" "$work/copied"
quit_with_escape
echo "e2e: a double click copied the box"

# --- the view follows the appends; the wheel scrolls ---------------------------------------------------
start="$work/crawl"
seeds=""
for n in $(seq 1 150); do seeds+="种子$n\r\n"; done
prepare "$start" 1 0 "$seeds" ''
start_program "$start"
wait_for_main_window
click_at "$main_window" "${start_crawl[@]}"
close_message "当前抓取工作完成"
file="$start/data/jg-1.txt"
[ "$(wc -l <"$file")" -eq 300 ] || fail "the crawl wrote $(wc -l <"$file") lines, not 300"
# The box's last row: its bottom is at 443 in the client area.
click_at "$main_window" 480 432
xdotool type 'Q'
q=$(wait_for_lines_holding "$file" Q)
[ -n "$q" ] && [ "$q" -ge 299 ] || fail "the view did not follow the appends: Q went to line \"$q\""
xdotool mousemove --window "$main_window" "${result_box[@]}" sleep 0.2 click --repeat 10 --delay 50 4
click_at "$main_window" 480 30
xdotool type 'T'
t=$(wait_for_lines_holding "$file" T)
[ -n "$t" ] && [ "$t" -ge 225 ] && [ "$t" -le 265 ] || fail "the wheel did not scroll 30 rows: T went to line \"$t\""
quit_with_escape
echo "e2e: the view followed 300 appended lines (Q in line $q), the wheel scrolled (T in line $t)"

echo "e2e: 5 passed, 0 failed"
