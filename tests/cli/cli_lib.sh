# Sourced by the scenarios of the terminal's commands: the steps of the end-to-end scenarios
# (tests/e2e/e2e_lib.sh: the search engine of the test's own, prepare, gbk, expect_file, fail) and the
# command run as a subprocess, as a script or cron runs it. A scenario that also needs the window sets
# e2e_display=xvfb before it sources this file; every other one runs where there is no display at all.
#
#   SCENARIO.sh ORNIVEX SEARCH_SERVER
e2e_display=${e2e_display:-none}
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/e2e_lib.sh"

# Runs `ornivex $2...` in the start-up directory $1, without a display whatever the scenario has: its
# standard output goes to $work/out, its standard error to $work/err, its exit code to $code.
run_command() {
  local dir=$1
  shift
  code=0
  (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ornivex" "$@") \
    >"$work/out" 2>"$work/err" || code=$?
}

# Starts `ornivex $2...` in $1 in the background, as run_command runs it; its pid is $command. Job
# control gives it a process group of its own, so that SIGINT reaches it as Ctrl+C would (a background
# job of a script without job control starts with SIGINT ignored).
start_command() {
  local dir=$1
  shift
  set -m
  (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ornivex" "$@") \
    >"$work/out" 2>"$work/err" &
  command=$!
  set +m
  pids+=("$command")
}

# Waits for the command started by start_command to end, at most $1 seconds; its exit code to $code.
wait_for_command() {
  local tenths=$((${1:-30} * 10))
  for _ in $(seq 1 "$tenths"); do kill -0 "$command" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$command" 2>/dev/null && fail "the command did not end: $(cat "$work/err")"
  code=0
  wait "$command" || code=$?
}

expect_code() {
  [ "$code" -eq "$1" ] || fail "$2: exit code $code, expected $1; standard error: $(cat "$work/err")"
}

# Standard error holds the UTF-8 text $1.
expect_said() {
  grep -qF -- "$1" "$work/err" || fail "$2: standard error does not say \"$1\": $(cat "$work/err")"
}

expect_no_output() {
  [ ! -s "$work/out" ] || fail "$1: standard output is not empty: $(head -c 200 "$work/out")"
}
