#!/usr/bin/env bash
# 去除重复 or 结果提纯 through the real window: the real program on a virtual display, its button pressed
# with a real pointer click (xdotool), a result box of LINES GBK keywords (4 to 12 characters) of which
# 30% repeat another line; for 结果提纯 each keyword ends in a six-digit number and the seed box holds
# 1,000 four-digit numbers, which about 30% of the lines contain. Each run starts the program afresh and
# prints the time from the click to the moment the result file holds the final text, the line counts
# before and after, the program's peak memory (VmHWM) once it was up and once the run was over, the
# processor time that the program spent from the click until it was idle again (the status line, layout
# and painting included, at a resolution of 10 ms), and the longest time its event loop did not answer
# (bench/event_loop_probe.py: a selection request every 10 ms, answered by the event loop). The last
# lines give median, minimum and maximum of the times to the final file, and the same work done by
# `tac | awk '!s[$0]++' | tac` or `grep -F -f` on the same files in the same run.
# The clock starts before xdotool is launched to click and stops at the first poll that finds the
# final text, so both ends err on the long side, by a few milliseconds.
#
#   bench/refine_window.sh ORNIVEX [LINES] [RUNS] [dedup|purify]      (default 100000, 5 and dedup)
set -euo pipefail

ornivex=$(realpath "$1")
lines=${2:-100000}
runs=${3:-5}
command=${4:-dedup}
probe="$(dirname "$(realpath "$0")")/event_loop_probe.py"
work=$(mktemp -d /tmp/ornivex-refine-window-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/program.sh"

# The centres of 去除重复 and 结果提纯 in the main window's client area: 分组框3 at 214,6, the buttons at
# 4,320 and 78,289 in it, 68 x 24.
if [ "$command" = purify ]; then
  button_x=326
  button_y=307
else
  button_x=252
  button_y=338
fi

# The keywords: distinct ones made of two-character words of GBK's first level (lead bytes B0 to D6),
# then copies of randomly chosen ones, all shuffled. Fixed seeds, so every run sees the same box.
LC_ALL=C awk -v lines="$lines" -v numbered="$([ "$command" = purify ] && echo 1 || echo 0)" 'BEGIN {
  srand(7)
  for (w = 0; w < 3000; ++w)
    word[w] = sprintf("%c%c%c%c", 176 + int(rand() * 39), 161 + int(rand() * 94),
                      176 + int(rand() * 39), 161 + int(rand() * 94))
  distinct = lines - int(lines * 0.3)
  while (n < distinct) {
    k = ""
    for (c = 2 + int(rand() * 5); c > 0; --c) k = k word[int(rand() * 3000)]
    if (numbered) k = k sprintf("%06d", int(rand() * 1000000))
    if (k in seen) continue
    seen[k] = 1
    out[n++] = k
  }
  while (n < lines) out[n++] = out[int(rand() * distinct)]
  for (i = lines - 1; i > 0; --i) { j = int(rand() * (i + 1)); t = out[i]; out[i] = out[j]; out[j] = t }
  for (i = 0; i < lines; ++i) printf "%s\r\n", out[i]
}' >"$work/results"
# The seeds of 结果提纯: 1,000 distinct four-digit numbers. A digit is never the second byte of a GBK
# character, so grep's byte matches are matches at character starts, as the program's are.
LC_ALL=C awk 'BEGIN { srand(11); while (n < 1000) { s = sprintf("%04d", int(rand() * 10000)); if (!(s in seen)) { seen[s] = 1; n++; print s } } }' \
  >"$work/seeds"
sed 's/$/\r/' "$work/seeds" >"$work/seed-file"
# The baseline, timed here: the last occurrence of each line stays; or the lines that hold a seed.
baseline() {
  if [ "$command" = purify ]; then
    LC_ALL=C grep -F -f "$work/seeds" "$work/results" >"$work/expected"
  else
    LC_ALL=C tac "$work/results" | LC_ALL=C awk '!seen[$0]++' | LC_ALL=C tac >"$work/expected"
  fi
}
baseline_ms=()
for _ in 1 2 3; do
  began=$(date +%s%N)
  baseline
  baseline_ms+=($((($(date +%s%N) - began) / 1000000)))
done
expected_size=$(stat -c %s "$work/expected")
echo "result box: $lines lines, $(stat -c %s "$work/results") bytes; after $command $expected_size bytes"

start="$work/start"
write_configuration "$start"
if [ "$command" = purify ]; then cp "$work/seed-file" "$start/data/zz-1.txt"; else printf '运动鞋\r\n' | iconv -f UTF-8 -t GBK >"$start/data/zz-1.txt"; fi

peak_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }

# One run: prints "MILLISECONDS LINES_BEFORE LINES_AFTER PEAK_UP_KB PEAK_AFTER_KB CPU_MILLISECONDS" and,
# on a line of its own, what the probe measured.
measure() {
  local program began ended file="$start/data/jg-1.txt"
  cp "$work/results" "$file"
  (cd "$start" && exec "$ornivex") >/dev/null 2>&1 &
  program=$!
  pids+=("$program")
  local window=""
  until window=$(xdotool search --onlyvisible --pid "$program" --name Ornivex 2>/dev/null | head -1) &&
    [ -n "$window" ]; do sleep 0.05; done
  # The seed box (分组框1 at 2,6, the box at 3,16 in it) selects all its text and so owns PRIMARY, which
  # the probe asks for; then the pointer rests on the button.
  xdotool mousemove --window "$window" 100 200 click 1 key ctrl+a
  xdotool mousemove --window "$window" "$button_x" "$button_y"
  wait_until_idle "$program"
  local peak_up ticks
  peak_up=$(peak_kb "$program")
  ticks=$(cpu_ticks "$program")
  /usr/bin/python3 "$probe" 120 >"$work/probe" &
  local prober=$!
  pids+=("$prober")
  sleep 0.2
  began=$(date +%s%N)
  xdotool click 1
  until [ "$(stat -c %s "$file")" = "$expected_size" ] && cmp -s "$file" "$work/expected"; do
    [ $(($(date +%s%N) - began)) -lt 60000000000 ] || { echo "refine_window: no final file after 60 s" >&2; exit 1; }
    sleep 0.002
  done
  ended=$(date +%s%N)
  wait_until_idle "$program"
  kill "$prober"
  wait "$prober" 2>/dev/null || true
  echo "$(((ended - began) / 1000000)) $(wc -l <"$work/results") $(wc -l <"$file") $peak_up $(peak_kb "$program")" \
    "$((($(cpu_ticks "$program") - ticks) * 1000 / $(getconf CLK_TCK)))"
  cat "$work/probe"
  kill "$program"
  wait "$program" 2>/dev/null || true
}

times=()
for run in $(seq 1 "$runs"); do
  measure >"$work/run"
  read -r ms before after peak_up peak_after cpu <"$work/run"
  times+=("$ms")
  echo "run $run: $ms ms from the click to the final file, $before lines before, $after after," \
    "peak $peak_up kB once up, $peak_after kB after the run, $cpu ms of processor time;" \
    "$(tail -n 1 "$work/run" | sed 's/^probe: //')"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
baseline_sorted=($(printf '%s\n' "${baseline_ms[@]}" | sort -n))
echo "$command of $lines lines through the real window: median ${sorted[$((runs / 2))]} ms," \
  "min ${sorted[0]} ms, max ${sorted[$((runs - 1))]} ms over $runs runs"
echo "baseline ($([ "$command" = purify ] && echo "grep -F -f" || echo "tac | awk | tac")) on the same files:" \
  "median ${baseline_sorted[1]} ms of 3; ratio $(awk -v a="${sorted[$((runs / 2))]}" -v b="${baseline_sorted[1]}" 'BEGIN { printf "%.2f", a / b }')"
