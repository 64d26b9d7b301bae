#!/usr/bin/env bash
# The ordinary exit, in the real window:
#  1. A clipboard manager runs on the display. A double click copies the result box; after Esc the
#     program ends with code 0, and the manager holds the box's text.
#  2. During a crawl with delay 0, a double click copies the result box, and Esc ends the program with
#     code 0 while the crawl runs: requests were still coming in when the key arrived, far from all were
#     made, no request follows the exit, and the clipboard manager holds the box as it was copied: the
#     start of the result file.
# How long the end takes is printed, not judged: on a loaded machine it varies, and the crawl's own
# requests show whether the exit waited for it.
source "$(dirname "$0")/e2e_lib.sh"

python=/usr/bin/python3
"$python" -c 'import Xlib' 2>/dev/null || fail "python3-xlib is not installed (./scripts/setup installs it)"

# Esc in the main window; the program must end with code 0.
quit_and_time() {
  local start elapsed code=0
  xdotool mousemove --window "$main_window" 5 5 windowfocus --sync "$main_window" sleep 0.2
  start=$(date +%s%N)
  xdotool key Escape
  while kill -0 "$program" 2>/dev/null; do
    [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 30000 ] || fail "Esc did not end the program"
    sleep 0.01
  done
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  wait "$program" || code=$?
  [ "$code" -eq 0 ] || fail "the program ended with code $code"
  echo "e2e: ended $elapsed ms after Esc"
}

# --- the clipboard outlives the program ----------------------------------------------------------------
"$python" "$(dirname "$0")/clipboard_manager.py" "$work/saved-clipboard" >"$work/manager.out" 2>"$work/manager.log" &
pids+=($!)
for _ in $(seq 1 100); do grep -q ready "$work/manager.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/manager.out" || fail "the clipboard manager did not start"

start="$work/clipboard"
prepare "$start" 1 0 '苹果\r\n' '苹果价格\r\n苹果图片\r\n说“好”\r\n'
start_program "$start"
wait_for_main_window
# The result box: 分组框2 at 368,6, the box at 3,16 inside it, 218 x 421.
xdotool mousemove --window "$main_window" 480 300 sleep 0.2 click --repeat 2 --delay 80 1
close_message "剪切关键词成功！"
quit_and_time
printf '苹果价格\n苹果图片\n说“好”\n' >"$work/expected-clipboard"
[ -f "$work/saved-clipboard" ] || fail "the clipboard manager was not asked to save the clipboard"
expect_file "$work/saved-clipboard" "$work/expected-clipboard"
echo "e2e: the clipboard outlived the program"

# --- Esc during a crawl with delay 0 ---------------------------------------------------------------------
start="$work/crawling"
seeds=""
for n in $(seq 1 300); do seeds+="种子$n\r\n"; done
prepare "$start" 3 0 "$seeds"
: >"$work/requests.log"
start_program "$start"
wait_for_main_window
click_at "$main_window" "${start_crawl[@]}"
for _ in $(seq 1 600); do [ "$(wc -l <"$work/requests.log")" -ge 100 ] && break; sleep 0.05; done
rm -f "$work/saved-clipboard"
xdotool mousemove --window "$main_window" 480 300 sleep 0.2 click --repeat 2 --delay 80 1
close_message "剪切关键词成功！"
before=$(wc -l <"$work/requests.log")
[ "$before" -ge 100 ] || fail "the crawl did not get going ($before requests)"
quit_and_time
after=$(wc -l <"$work/requests.log")
# 300 seeds at depth 3 make 300 + 600 + 1200 requests.
[ "$after" -lt 2100 ] || fail "the crawl had ended before Esc ($after requests)"
[ "$after" -gt "$before" ] || fail "the crawl was not running when Esc came ($before requests, then $after)"
sleep 0.3
[ "$(wc -l <"$work/requests.log")" -eq "$after" ] || fail "requests went on after the program ended"
[ -s "$work/saved-clipboard" ] || fail "the clipboard manager holds nothing of the copy made during the crawl"
iconv -f GBK -t UTF-8 "$start/data/jg-1.txt" | tr -d '\r' >"$work/results-utf8"
cmp -s "$work/saved-clipboard" <(head -c "$(stat -c %s "$work/saved-clipboard")" "$work/results-utf8") ||
  fail "the clipboard does not hold the start of the result list"
echo "e2e: Esc during a crawl ended the program at once ($after of 2100 requests made); the copy outlived it"

echo "e2e: 2 passed, 0 failed"
