# Sourced by the window benchmarks: a start-up directory for the program, and watching the program run.

# Makes $1/data with a configuration of depth $2 (default 1) and delay 3000, the twenty category names
# 分类1 to 分类20.
write_configuration() {
  mkdir -p "$1/data"
  { printf '%s\r\n3000\r\nline three\r\n' "${2:-1}"; for n in $(seq 1 20); do printf '分类%d\r\n' "$n"; done; } |
    iconv -f UTF-8 -t GBK >"$1/data/vantor.txt"
}

# The processor time of the process $1 so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Returns when the process $1 has used no processor time for 0.3 s (the window is up and painted), or
# after 30 s.
wait_until_idle() {
  local before after
  after=$(cpu_ticks "$1")
  for _ in $(seq 1 100); do
    before=$after
    sleep 0.3
    after=$(cpu_ticks "$1")
    [ "$before" = "$after" ] && return 0
  done
}

# Presses x five times in the window that has the keyboard and prints, one a line, the microseconds from
# each key until the file $1 ends with it (at most 120 s); the process $2 is let go idle between keys.
time_keystrokes() {
  local file=$1 program=$2 size_before key_at
  for _ in 1 2 3 4 5; do
    size_before=$(stat -c %s "$file")
    key_at=$(date +%s%N)
    xdotool key x
    until [ "$(stat -c %s "$file")" -gt "$size_before" ] && [ "$(tail -c 1 "$file")" = x ]; do
      [ $(($(date +%s%N) - key_at)) -lt 120000000000 ] || break
      sleep 0.001
    done
    echo $((($(date +%s%N) - key_at) / 1000))
    wait_until_idle "$program"
  done
}
