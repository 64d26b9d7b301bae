#!/usr/bin/env bash
# A list that another program holds while the program starts is never lost, in the real window: `flock -x`
# holds jg-1.txt (10,000 bytes) while the program starts, so the load gives up and the result box stays
# empty; after the lock has gone, Esc ends the program without a question and the file keeps its bytes.
# The same for zz-1.txt. Then once more, and a click on 分类1 loads the list: a keystroke in the box
# adds to it.
source "$(dirname "$0")/e2e_lib.sh"

command -v flock >/dev/null || fail "flock is not installed (util-linux)"

# Into $1: 10,000 bytes of keyword lines (GBK, CR LF); the cut leaves a lone CR at the end.
ten_thousand_bytes() {
  for n in $(seq 1 1000); do printf '关键词%d\r\n' "$n"; done | iconv -f UTF-8 -t GBK >"$1.long"
  head -c 10000 "$1.long" >"$1"
  [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\r' ] || fail "the list does not end in a lone CR"
}

# Starts the program in $1 while `flock -x` holds its file $2 (as another program would, here until the
# window has shown, so the load surely met the lock); returns once the lock has gone.
start_while_held() {
  rm -f "$work/locked" "$work/release"
  flock -x "$1/data/$2" sh -c "touch '$work/locked'; while [ ! -e '$work/release' ]; do sleep 0.1; done" &
  local holder=$!
  pids+=("$holder")
  for _ in $(seq 1 100); do [ -e "$work/locked" ] && break; sleep 0.1; done
  [ -e "$work/locked" ] || fail "flock did not take $2"
  start_program "$1"
  wait_for_main_window
  touch "$work/release"
  wait "$holder" || fail "flock did not hold $2"
}

# Types $1 at the end of the result box, or of the seed box when $2 is seeds.
type_into() {
  local place=("${result_box[@]}")
  [ "$2" = seeds ] && place=("${seed_box[@]}")
  xdotool mousemove --window "$main_window" "${place[@]}" sleep 0.2 click 1 sleep 0.2 key ctrl+End \
    type --delay 50 "$1"
}

ten_thousand_bytes "$work/list"
for file in jg-1.txt zz-1.txt; do
  start="$work/$file"
  prepare "$start" 1 0 '苹果\r\n' '苹果价格\r\n'
  cp "$work/list" "$start/data/$file"

  start_while_held "$start" "$file"
  quit_with_escape
  expect_file "$start/data/$file" "$work/list"
  echo "e2e: $file held during the start kept its bytes after Esc"

  start_while_held "$start" "$file"
  click_at "$main_window" "${category1[@]}"
  box=results
  [ "$file" = zz-1.txt ] && box=seeds
  type_into "x" "$box"
  # The box showed the lone CR at the end as a line break, CR LF, and the key's save writes what it shows.
  cat "$work/list" <(printf '\nx') >"$work/list-x"
  wait_for_file "$start/data/$file" "$work/list-x"
  quit_with_escape
  echo "e2e: a click on the current category loaded $file once it was free"
done

echo "e2e: 4 passed, 0 failed"
