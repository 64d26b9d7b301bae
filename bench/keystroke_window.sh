#!/usr/bin/env bash
# One keystroke in the result box through the real window: the real program on a virtual display, a
# result box of LINES lines, the caret put at its end with a click and Ctrl+End, then a key pressed with
# xdotool five times; each time the clock runs from the key to the moment the result file holds the
# typed character. The same with an empty result box is the baseline of the same run.
#
#   bench/keystroke_window.sh ORNIVEX [LINES]      (default 1000000)
set -euo pipefail

ornivex=$(realpath "$1")
lines=${2:-1000000}
work=$(mktemp -d /tmp/ornivex-keystroke-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/program.sh"

# Prints the five times for a result box of $1 lines.
measure() {
  local size=$1 start="$work/start-$1" program window file times=()
  write_configuration "$start"
  printf '运动鞋\r\n' | iconv -f UTF-8 -t GBK >"$start/data/zz-1.txt"
  seq 1 "$size" | sed 's/.*/运动鞋推荐&价格\r/' | iconv -f UTF-8 -t GBK >"$start/data/jg-1.txt"
  file="$start/data/jg-1.txt"
  (cd "$start" && exec "$ornivex") >/dev/null 2>&1 &
  program=$!
  pids+=("$program")
  until window=$(xdotool search --onlyvisible --pid "$program" --name Ornivex 2>/dev/null | head -1) &&
    [ -n "$window" ]; do sleep 0.05; done
  # The result box: 分组框2 at 368,6, the box at 3,16 in it.
  xdotool mousemove --window "$window" 480 200 click 1 key ctrl+End
  wait_until_idle "$program"
  times=($(time_keystrokes "$file" "$program"))
  kill "$program"
  wait "$program" 2>/dev/null || true
  printf '%s\n' "${times[@]}" | sort -n | awk -v lines="$size" '{ t[NR] = $1 / 1000 }
    END { printf "result box of %7d lines: key to file %.1f ms median (%.1f-%.1f) of %d\n", lines, t[3], t[1], t[5], NR }'
}

measure 0
measure "$lines"
