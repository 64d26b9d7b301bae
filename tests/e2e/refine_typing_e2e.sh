#!/usr/bin/env bash
# Typing into the result box while 去除重复 runs, in the real window: the user's text counts as a change
# of the box wherever it stands, also at the very end, where it looks like what a running crawl appends.
# The output is not put in, so the box and the file hold the list with the typed text, and nothing of the
# list is lost or joined onto the typed text.
#
# The typed key must reach the box while the worker runs: the scenario checks that it did (the file then
# holds the old list with the key), and when it did not, it tries again with a list twice as long. Two
# outcomes say that the key came too late: the output with the key behind it (the run was over before
# ctrl+End), and the key in front of the output, which is also what the old code made of a key typed
# during the run, but here means that the output was put in between ctrl+End and the key, leaving the
# caret at the start. So a fault shows as the joined output at every attempt, while the right code gives
# the list with the key as soon as the key comes in time.
source "$(dirname "$0")/e2e_lib.sh"

lines=2000000
for attempt in 1 2 3; do
  start="$work/typing-$attempt"
  # Every keyword twice, so that the output is half the list.
  prepare "$start" 1 0 '种子\r\n'
  seq 1 "$lines" | awk -v half=$((lines / 2)) '{ printf "关键词%d\r\n", $1 % half }' |
    iconv -f UTF-8 -t GBK >"$start/data/jg-1.txt"
  tac "$start/data/jg-1.txt" | awk '!seen[$0]++' | tac >"$work/output"
  { cat "$start/data/jg-1.txt"; printf x; } >"$work/typed-during"
  { cat "$work/output"; printf x; } >"$work/typed-after"
  { printf x; cat "$work/output"; } >"$work/joined"

  start_program "$start"
  wait_for_main_window
  click_at "$main_window" "${remove_duplicates[@]}"
  # The button took the keyboard: back into the box, to its end, and a key. The two keys go without
  # xdotool's pause between them: an output put in between them would leave the caret at the start, and
  # the key there would make the very bytes of the joined output.
  xdotool mousemove --window "$main_window" "${result_box[@]}" click 1 key --delay 0 ctrl+End x
  wait_for_workers_to_end 60
  for _ in $(seq 1 100); do
    for outcome in typed-during typed-after joined; do
      cmp -s "$start/data/jg-1.txt" "$work/$outcome" && break 2
    done
    outcome=none
    sleep 0.1
  done
  case $outcome in
    typed-during) break ;;
    typed-after) echo "e2e: the run was over before the key came, with $lines lines; once more" ;;
    joined) echo "e2e: the key stands in front of the output, with $lines lines; once more" ;;
    *) fail "the result file is neither the list with the key nor the output with it" ;;
  esac
  quit_with_escape
  lines=$((lines * 2))
done
[ "$outcome" != joined ] || fail "the typed key was taken for a crawl's append: the output was put in after it"
[ "$outcome" = typed-during ] || fail "the key never came while the run was under way"
quit_with_escape
expect_file "$start/data/jg-1.txt" "$work/typed-during"
echo "e2e: text typed during 去除重复 kept the list and the output out"
echo "e2e: 1 passed, 0 failed"
