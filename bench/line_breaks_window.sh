#!/usr/bin/env bash
# Files written by other programs, in the result box of the real program on a virtual display: LINES
# lines ending in CR LF (the baseline of the same run), the same lines ending in LF alone, and one line
# of MEGABYTES megabytes without any break. For each: the launch until the window is visible, the
# program's peak memory once it is up, and five keystrokes at the end of the box, each from the key
# until the result file holds it (median, fastest and slowest). A case that is not up within 120 s is
# reported as such.
#
#   bench/line_breaks_window.sh ORNIVEX [LINES] [MEGABYTES]      (default 1000000 and 10)
set -euo pipefail

ornivex=$(realpath "$1")
lines=${2:-1000000}
megabytes=${3:-10}
work=$(mktemp -d /tmp/ornivex-line-breaks-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/program.sh"

gbk() { iconv -f UTF-8 -t GBK; }

# The result file of the case $1 into $2.
write_results() {
  case $1 in
    crlf) seq 1 "$lines" | sed 's/.*/运动鞋推荐&价格\r/' | gbk >"$2" ;;
    lf) seq 1 "$lines" | sed 's/.*/运动鞋推荐&价格/' | gbk >"$2" ;;
    long) seq 1 $((megabytes * 1000000 / 16)) | sed 's/.*/运动鞋推荐&价格 /' | gbk | tr -d '\n' >"$2"
      truncate -s $((megabytes * 1000000)) "$2" ;;
  esac
}

# Starts the program on the case $1 and prints its figures.
measure() {
  local start="$work/$1" program window began shown file times=()
  write_configuration "$start"
  printf '运动鞋\r\n' | gbk >"$start/data/zz-1.txt"
  file="$start/data/jg-1.txt"
  write_results "$1" "$file"
  began=$(date +%s%N)
  (cd "$start" && exec "$ornivex") >/dev/null 2>&1 &
  program=$!
  pids+=("$program")
  window=""
  until window=$(xdotool search --onlyvisible --pid "$program" --name Ornivex 2>/dev/null | head -1) &&
    [ -n "$window" ]; do
    [ $(($(date +%s%N) - began)) -lt 120000000000 ] || break
    sleep 0.005
  done
  shown=$(date +%s%N)
  if [ -z "$window" ]; then
    printf '%-5s %8s bytes: no window within 120 s\n' "$1" "$(stat -c %s "$file")"
    kill "$program"
    return
  fi
  wait_until_idle "$program"
  local peak
  peak=$(grep VmHWM "/proc/$program/status" | tr -s ' ' | cut -d' ' -f2)
  # The result box: 分组框2 at 368,6, the box at 3,16 in it.
  xdotool mousemove --window "$window" 480 200 click 1 key ctrl+End
  wait_until_idle "$program"
  times=($(time_keystrokes "$file" "$program"))
  kill "$program"
  wait "$program" 2>/dev/null || true
  printf '%s\n' "${times[@]}" | sort -n | awk -v name="$1" -v bytes="$(stat -c %s "$file")" \
    -v startup="$(((shown - began) / 1000000))" -v peak="$peak" '{ t[NR] = $1 / 1000 }
    END { printf "%-5s %9d bytes: window %6d ms, peak %7d kB, key to file %.1f ms median (%.1f-%.1f)\n",
          name, bytes, startup, peak, t[3], t[1], t[5] }'
}

measure crlf
measure lf
measure long
