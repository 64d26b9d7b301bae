#!/usr/bin/env bash
# A wide crawl with delay 0 through the real window: the real program on a virtual display, 开始抓取
# pressed with a real pointer click, against a search engine of its own that answers at once. Prints
# the time from the click to the completion message, the requests per second, the processor time of the
# user-interface thread as a share of that time, and the cost of one batch against the size of the
# result box: the time between two requests is one batch's append with its save (and the fetch of the
# next page), so the run is cut into tenths by request and each tenth gives its mean. The first tenth
# is the baseline of the last.
#
#   bench/crawl_window.sh ORNIVEX_E2E CRAWL_SERVER [SEEDS] [DEPTH] [LINKS] [quoted|bare]
#       (default 50 seeds, depth 2, 100 bare links a page: 5,050 requests, 505,000 result lines)
#
# ORNIVEX_E2E is the program as the end-to-end tests build it (build/tests/e2e/ornivex_e2e), which takes
# its search host from ORNIVEX_E2E_SEARCH_HOST: here the benchmark's engine, on a free port.
set -euo pipefail

ornivex=$(realpath "$1")
server=$(realpath "$2")
seeds=${3:-50}
depth=${4:-2}
links=${5:-100}
style=${6:-bare}
work=$(mktemp -d /tmp/ornivex-crawl-window-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/program.sh"

"$server" 0 "$links" "$style" 3600 "$work/requests" >"$work/server.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/server.out" || { echo "crawl_window: the search engine did not start" >&2; exit 1; }
ORNIVEX_E2E_SEARCH_HOST=$(sed -n 's/^ready //p' "$work/server.out")
export ORNIVEX_E2E_SEARCH_HOST

start="$work/start"
write_configuration "$start" "$depth"
# Delay 0: line 2 of the configuration.
sed -i '2s/.*/0\r/' "$start/data/vantor.txt"
seq 1 "$seeds" | sed 's/.*/种子&\r/' | iconv -f UTF-8 -t GBK >"$start/data/zz-1.txt"

(cd "$start" && exec "$ornivex") >/dev/null 2>&1 &
program=$!
pids+=("$program")
window=""
until window=$(xdotool search --onlyvisible --pid "$program" --name Ornivex 2>/dev/null | head -1) &&
  [ -n "$window" ]; do sleep 0.05; done
sleep 1
ui_ticks() { awk '{ print $14 + $15 }' "/proc/$program/task/$program/stat"; }
ticks=$(ui_ticks)
# 开始抓取 at 292,326 in the client area, 68 x 24.
xdotool mousemove --window "$window" 326 338
began=$(date +%s%N)
xdotool click 1
# The completion message: a second visible window whose caption names it (xdotool's own name match
# does not take Chinese patterns).
completed() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program" --name "" 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null | grep -qF "当前抓取工作完成" && return 0
  done
  return 1
}
until completed; do
  kill -0 "$program" 2>/dev/null || { echo "crawl_window: the program ended" >&2; exit 1; }
  sleep 0.2
done
ended=$(date +%s%N)
busy=$((($(ui_ticks) - ticks) * 1000 / $(getconf CLK_TCK)))
elapsed=$(((ended - began) / 1000000))
requests=$(wc -l <"$work/requests")
lines=$(($(wc -l <"$start/data/jg-1.txt")))
echo "crawl of $seeds seeds, depth $depth, $links $style links a page: $requests requests, $lines result lines"
echo "click to completion message: $elapsed ms, $((requests * 1000 / elapsed)) requests/s," \
  "user-interface thread busy $((busy * 100 / elapsed))% ($busy ms)"
# Mean time between two requests in each tenth of the run, with the size of the box in that tenth.
awk -v per="$((lines / requests))" '
  { t[NR] = $1 }
  END {
    n = NR
    for (tenth = 0; tenth < 10; ++tenth) {
      from = int(n * tenth / 10) + 2; to = int(n * (tenth + 1) / 10)
      if (to < from) continue
      mean[tenth] = (t[to] - t[from - 1]) / (to - from + 1) / 1e6
      printf "tenth %2d: box %7d-%7d lines, %7.2f ms a batch\n", tenth + 1, (from - 2) * per, to * per, mean[tenth]
    }
    printf "last tenth against the first: %.2f times\n", mean[9] / mean[0]
  }' "$work/requests"
kill "$program"
wait "$program" 2>/dev/null || true
