#!/usr/bin/env bash
# Enter at the top row of the view when that row is a later row of a wrapped line, in the real window
# with real input: the result box's first keyword wraps into several rows; one wheel notch down makes its
# fourth row the top row; a click at that row's start and Enter split the keyword there. The file holds
# one line break more, within the first keyword, and the program runs on and takes the next key.
source "$(dirname "$0")/e2e_lib.sh"
export LC_ALL=C.UTF-8

long='这是一个很长很长的结果关键词它在结果框里要换成好几行才能显示出来一直写到第五行还没有写完的样子真的很长'
results="$long\r\n"
for n in $(seq 1 80); do results+="结果$n\r\n"; done
start="$work/wrapped"
prepare "$start" 1 0 '种子\r\n' "$results"
gbk "$results" >"$work/before"
start_program "$start"
wait_for_main_window

# The result box: 分组框2 at 368,6, the box at 3,16 in it (218 x 421); its text begins 4 pixels inside
# the frame. A click in that margin, at the height of the top row, goes to the start of the top row.
xdotool mousemove --window "$main_window" 480 200 sleep 0.3 click 5
sleep 0.5
click_at "$main_window" 374 31
xdotool key --delay 100 Return
file="$start/data/jg-1.txt"
for _ in $(seq 1 300); do
  [ "$(tr -cd '\n' <"$file" | wc -c)" -eq 82 ] && break
  kill -0 "$program" 2>/dev/null || fail "the program ended after Enter at the top row"
  sleep 0.1
done
[ "$(tr -cd '\n' <"$file" | wc -c)" -eq 82 ] || fail "the file does not hold one line break more"
cmp -s <(tr -d '\r\n' <"$file") <(tr -d '\r\n' <"$work/before") || fail "the file changed beyond the line break"
first=$(sed -n 1p "$file" | tr -d '\r' | iconv -f GBK -t UTF-8)
second=$(sed -n 2p "$file" | tr -d '\r' | iconv -f GBK -t UTF-8)
[ "$first$second" = "$long" ] || fail "the line break is not within the first keyword: \"$first\" / \"$second\""
[ "${#first}" -ge 12 ] || fail "the line break went to the keyword's first row, not the top row: \"$first\""
echo "e2e: Enter at the top row split the wrapped keyword after ${#first} characters"

# The program runs on: the next key reaches the file.
xdotool type 'Z'
for _ in $(seq 1 300); do lines_holding "$file" Z | grep -qx 2 && break; sleep 0.1; done
lines_holding "$file" Z | grep -qx 2 || fail "the key after Enter did not reach the file"
expect_running "after Enter at the top row"
quit_with_escape
echo "e2e: 1 passed, 0 failed"
