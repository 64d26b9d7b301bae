# Sourced by every end-to-end scenario: the program as a user drives it, the real window on a virtual X
# display of its own, real pointer and key events (xdotool), a search engine of the test's own on
# 127.0.0.1. A scenario script is a list of the steps below and is run as
#
#   SCENARIO.sh ORNIVEX SEARCH_SERVER PORT
#
# Everything it starts ends with it, and its scratch directory $work is removed. A scenario of the
# terminal's commands alone sets e2e_display=none before it sources this file: then no display is
# started, and DISPLAY and WAYLAND_DISPLAY are unset, as on a server.
set -euo pipefail
e2e_display=${e2e_display:-xvfb}

ornivex=$(realpath -m "$1")
server=$(realpath -m "$2")
port=${3:-0}

fail() {
  echo "e2e: FAILED: $*" >&2
  for log in "${work:-/nonexistent}"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

[ -x "$ornivex" ] || fail "$ornivex is missing: build the target ornivex_e2e"
[ -x "$server" ] || fail "$server is missing"
tools=(iconv cmp)
[ "$e2e_display" = none ] || tools+=(Xvfb xdotool)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./scripts/setup installs it)"
done

work=$(mktemp -d /tmp/ornivex-e2e-XXXXXX)
pids=()
# Waits for each process to end, so that nothing of this run (a display, the port) outlives it.
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

gbk() { printf "$1" | iconv -f UTF-8 -t GBK; }

# --- the display and the search engine --------------------------------------------------------------
# -noreset: by default the server resets whenever its last client leaves, and a client that connects
# meanwhile is turned away; every xdotool call is a client that comes and goes while the program starts.
if [ "$e2e_display" = none ]; then
  unset DISPLAY
else
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$server" "$port" 200 "$work/requests.log" >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
search_engine=$!
for _ in $(seq 1 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/server.out" || fail "the search engine did not start"
ORNIVEX_E2E_SEARCH_HOST=$(sed -n 's/^ready //p' "$work/server.out")
export ORNIVEX_E2E_SEARCH_HOST

# --- steps ------------------------------------------------------------------------------------------
# A start-up directory $1 with a configuration of depth $2 and delay $3, the seeds $4 and, when given,
# the results $5 of category 1 (UTF-8 with CR LF, written in GBK).
prepare() {
  mkdir -p "$1/data"
  {
    printf '%s\r\n%s\r\nline three\r\n' "$2" "$3"
    for n in $(seq 1 20); do gbk "类别$n\r\n"; done
  } >"$1/data/vantor.txt"
  gbk "$4" >"$1/data/zz-1.txt"
  [ $# -lt 5 ] || gbk "$5" >"$1/data/jg-1.txt"
}

# Starts the program in the start-up directory $1; its pid is $program.
start_program() {
  (cd "$1" && exec "$ornivex") >>"$work/ornivex.log" 2>&1 &
  program=$!
  pids+=("$program")
}

# The first visible window of the program whose caption contains $1; waits up to $2 seconds. (--all: by
# default a window that meets any one condition is found, and every window meets --name "".)
wait_for_window() {
  local title=$1 seconds=${2:-30} id
  for _ in $(seq 1 $((seconds * 10))); do
    for id in $(xdotool search --all --onlyvisible --pid "$program" --name "" 2>/dev/null); do
      if xdotool getwindowname "$id" 2>/dev/null | grep -qF -- "$title"; then
        echo "$id"
        return 0
      fi
    done
    if ! kill -0 "$program" 2>/dev/null; then
      echo "e2e: the program ended while waiting for \"$title\"" >&2
      return 1
    fi
    sleep 0.1
  done
  return 1
}

wait_for_main_window() {
  main_window=$(wait_for_window " Ornivex 工具 -- Talvern V1.3") || fail "the main window did not show"
}

# Clicks at client coordinates of a window, as the pointer would.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.2 click 1
}

# Gives a window the keyboard and presses a key there.
press_key() {
  xdotool mousemove --window "$1" 5 5 windowfocus --sync "$1" sleep 0.2 key "$2"
}

# Closes the message box whose caption contains $1 with Enter, after it has shown.
close_message() {
  local message
  message=$(wait_for_window "$1" 60) || fail "no message \"$1\""
  press_key "$message" Return
  for _ in $(seq 1 150); do
    xdotool search --all --onlyvisible --pid "$program" --name "" 2>/dev/null | grep -qx "$message" || return 0
    sleep 0.1
  done
  fail "the message \"$1\" did not close"
}

# Esc in the main window; the program must end within $1 seconds with code 0.
quit_with_escape() {
  local tenths=$((${1:-10} * 10)) code=0
  press_key "$main_window" Escape
  for _ in $(seq 1 "$tenths"); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "Esc did not end the program"
  wait "$program" || code=$?
  [ "$code" -eq 0 ] || fail "the program ended with code $code"
}

expect_file() {
  local file=$1 expected=$2
  cmp -s "$file" "$expected" || {
    echo "expected:" >&2; od -c "$expected" | head -20 >&2
    echo "actual:" >&2; od -c "$file" | head -20 >&2
    fail "$file differs"
  }
}

# Waits up to $3 seconds until the file $1 holds exactly the bytes of $2; a refining worker rewrites
# the file more than once (emptied first, then the whole output), so only the final text counts.
wait_for_file() {
  local file=$1 expected=$2 tenths=$((${3:-10} * 10))
  for _ in $(seq 1 "$tenths"); do
    cmp -s "$file" "$expected" && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  expect_file "$file" "$expected"
}

# The centres of the command buttons in the main window's client area (their places in the window's
# table: 开始抓取 at 292,326 in the window; 去除重复 at 4,320 and 结果提纯 at 78,289, 68 x 24 each,
# inside 分组框3 at 214,6).
start_crawl=(326 338)
remove_duplicates=(252 338)
purify_results=(326 307)


# --- popups, focus and the look of controls -----------------------------------------------------------
# The ids of the program's visible windows, sorted, one a line.
visible_windows() {
  xdotool search --all --onlyvisible --pid "$program" --name "" 2>/dev/null | sort
}

# Waits for a window of the program that the list $1 (from visible_windows) did not hold, such as a list,
# a context menu or a message that is opening, and prints its id.
wait_for_new_window() {
  local before=$1 id
  for _ in $(seq 1 300); do
    id=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$program" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds until the window $1 is no longer visible.
wait_for_window_gone() {
  local id=$1 tenths=$((${2:-15} * 10))
  for _ in $(seq 1 "$tenths"); do
    visible_windows | grep -qx "$id" || return 0
    sleep 0.1
  done
  return 1
}

expect_running() {
  kill -0 "$program" 2>/dev/null || fail "the program ended: $1"
}

# The search engine stops answering: every fetch from now on fails at once.
stop_search_engine() {
  kill "$search_engine" 2>/dev/null || true
  wait "$search_engine" 2>/dev/null || true
}

# Writes to $3 the picture of the rectangle $2 (WIDTHxHEIGHT+LEFT+TOP in the client area) of window $1,
# as the screen shows it; plain pixels (PPM), so that equal pictures are equal files.
shoot() {
  import -window "$1" -crop "$2" +repage "ppm:$3" 2>/dev/null
}

# Waits up to $4 seconds until the rectangle $2 of window $1 shows the same for a second (the program has
# drawn what it was doing), and leaves that picture in $3.
shoot_still() {
  local window=$1 area=$2 file=$3 tenths=$((${4:-15} * 10)) same=0
  shoot "$window" "$area" "$file"
  for _ in $(seq 1 "$tenths"); do
    sleep 0.2
    shoot "$window" "$area" "$file.next"
    if cmp -s "$file" "$file.next"; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && return 0
    else
      same=0
      mv "$file.next" "$file"
    fi
  done
  fail "$area of window $1 did not settle"
}

# Waits up to $4 seconds until the rectangle $2 of window $1 shows the picture $3 (with $5 = differs: until
# it no longer does).
wait_for_look() {
  local window=$1 area=$2 expected=$3 tenths=$((${4:-15} * 10)) want=${5:-same}
  for _ in $(seq 1 "$tenths"); do
    shoot "$window" "$area" "$work/look.ppm"
    if cmp -s "$work/look.ppm" "$expected"; then
      [ "$want" = same ] && return 0
    else
      [ "$want" = differs ] && return 0
    fi
    sleep 0.2
  done
  return 1
}

# The main window's controls used by the scenarios of the window's own input rules, in its client area
# (their places in the window's table; 分组框3 is at 214,6).
depth_field=(322 39)    # 层次组合框 at 98,23 in 分组框3, 49 x 20; its arrow is the rightmost 15 pixels
depth_arrow=(354 39)
delay_field=(322 62)    # 延时组合框 at 98,46
delay_arrow=(354 62)
category1=(252 94)      # 分类1 at 4,79 and 分类2 at 76,79 in 分组框3, 68 x 18
category2=(324 94)
settings_button=(252 307)  # 软件配置 at 4,289 in 分组框3, 68 x 24
seed_box=(100 100)
result_box=(480 200)
status_line=(300 458)   # 当前状态 at -2,449, 598 x 18

# Puts the UTF-8 text $1 on the clipboard as another program of the desktop does: a helper owns the
# CLIPBOARD selection and hands the text (as UTF8_STRING) to whoever asks, until the scenario ends.
offer_clipboard() {
  /usr/bin/python3 - "$1" >"$work/offer.out" 2>"$work/offer.log" <<'PY' &
import sys
from Xlib import X, Xatom, display
from Xlib.protocol import event
text = sys.argv[1].encode()
d = display.Display()
owner = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
clipboard, utf8, targets = (d.intern_atom(name) for name in ("CLIPBOARD", "UTF8_STRING", "TARGETS"))
owner.set_selection_owner(clipboard, X.CurrentTime)
d.flush()
print("ready", flush=True)
while True:
    e = d.next_event()
    if e.type != X.SelectionRequest:
        continue
    answer = e.property if e.property != X.NONE else e.target
    if e.target == targets:
        e.requestor.change_property(answer, Xatom.ATOM, 32, [targets, utf8])
    elif e.target == utf8:
        e.requestor.change_property(answer, utf8, 8, text)
    else:
        answer = X.NONE
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                 target=e.target, property=answer))
    d.flush()
PY
  pids+=($!)
  for _ in $(seq 1 100); do grep -q ready "$work/offer.out" 2>/dev/null && return 0; sleep 0.1; done
  fail "the clipboard helper did not start"
}

# The line numbers (from 1) of the lines of file $1 that contain the UTF-8 text $2.
lines_holding() {
  LC_ALL=C grep -nF -- "$(printf '%s' "$2" | iconv -f UTF-8 -t GBK)" "$1" | cut -d: -f1
}

# The same, once the file holds the text; waits up to $3 seconds (default 10) for a typed key's save.
wait_for_lines_holding() {
  local tenths=$((${3:-10} * 10)) found
  for _ in $(seq 1 "$tenths"); do
    found=$(lines_holding "$1" "$2")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  fail "$1 never held \"$2\""
}

# How many workers of the program run now: its threads named ornivex-worker.
running_workers() {
  local count=0 comm
  for comm in /proc/"$program"/task/*/comm; do
    [ "$(cat "$comm" 2>/dev/null)" = ornivex-worker ] && count=$((count + 1))
  done
  echo "$count"
}

# Waits up to $1 seconds until no worker of the program runs.
wait_for_workers_to_end() {
  local tenths=$((${1:-30} * 10))
  for _ in $(seq 1 "$tenths"); do
    [ "$(running_workers)" -eq 0 ] && return 0
    kill -0 "$program" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "a worker still ran after ${1:-30} s"
}
