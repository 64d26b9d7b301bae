#!/usr/bin/env bash
# The commands' errors, as a script meets them, without a display: each row of the table is one start-up
# directory, one command line, its exit code and what standard error says; a command that is refused
# changes no list. (Commands beside a real window: beside_window_e2e.) Then the errors that come during a run (a save that fails, and one that fails and
# succeeds again), a full disk, and the table of exit codes: --help and the README show the same one.
source "$(dirname "$0")/cli_lib.sh"
readme="$(dirname "$0")/../../README.md"

# A start-up directory $work/$1 with depth 2, delay 0, two seeds and an earlier result list.
fresh() {
  prepare "$work/$1" 2 0 '苹果\r\n香蕉\r\n' '旧的结果\r\n旧的结果\r\n'
  echo "$work/$1"
}

# --- the reference: a whole crawl of the same seeds -----------------------------------------------------
dir=$(fresh reference)
run_command "$dir" crawl
expect_code 0 "a crawl"
expect_no_output "a crawl"
cp "$dir/data/jg-1.txt" "$work/crawled"
gbk '苹果价格\r\n苹果图片\r\n香蕉价格\r\n香蕉图片\r\n' >"$work/level1"

# --- refusals: nothing changes ----------------------------------------------------------------------------
# Each row: a setup step (a function below, run in the fresh directory), the command line, the exit code
# and a text of standard error.
no_data() { rm -r data; }
data_is_a_file() { echo x >listfile; }
read_only_results() { chmod 444 data/jg-1.txt; }
read_only_seeds() { chmod 444 data/zz-1.txt; }
depth_abc() { sed -i '1s/.*/abc\r/' data/vantor.txt; }
no_seeds() { : >data/zz-1.txt; }
nothing() { :; }
# Another program holds an exclusive lock on the list for as long as the row lasts (on this script's own
# descriptor 9, closed after each row).
locked_results() {
  exec 9<>data/jg-1.txt
  flock -x 9
}

# Another running copy shows category 1 (a stand-in that holds its claim, until the row ends).
hold_categories="$(dirname "$ornivex")/e2e_hold_categories"
[ -x "$hold_categories" ] || fail "$hold_categories is missing: build the target e2e_hold_categories"
holder=""
held_by_another() {
  "$hold_categories" 1 1 >"$work/hold.out" 2>&1 &
  holder=$!
  pids+=("$holder")
  for _ in $(seq 1 100); do grep -q ready "$work/hold.out" && return 0; sleep 0.1; done
  fail "the stand-in copy did not claim category 1"
}

refusals=(
  "no_data|crawl|3|no data directory data"
  "data_is_a_file|dedup --data listfile|3|no data directory: listfile is not a directory"
  "nothing|crawl --category 21|2|--category: 21 is not a whole number from 1 to 20"
  "nothing|export --category 0|2|--category: 0 is not a whole number from 1 to 20"
  "nothing|crawl --category two|2|--category: two is not a whole number"
  "nothing|crawl --depth 16|2|--depth: 16 is not a whole number from 1 to 15"
  "nothing|crawl --delay 999|2|--delay: 999 is not a whole number from 1000 to 9000"
  "nothing|dedup --depth 2|2|--depth does not go with dedup"
  "nothing|crawl --seeds|2|--seeds does not go with crawl"
  "nothing|export --encoding latin1|2|--encoding: latin1 is neither utf-8 nor gbk"
  "nothing|crawl --frob|2|Unknown option 'frob'"
  "nothing|frob|2|unknown command: frob"
  "nothing|--category 2|2|no command"
  "nothing|crawl dedup|2|one command at a time"
  "read_only_results|crawl|5|cannot use data/jg-1.txt: it is read-only"
  "read_only_results|dedup|5|cannot use data/jg-1.txt: it is read-only"
  "read_only_seeds|crawl|5|cannot use data/zz-1.txt: it is read-only"
  "read_only_seeds|purify|5|cannot use data/zz-1.txt: it is read-only"
  "locked_results|purify|5|cannot use data/jg-1.txt: it is locked by another program"
  "held_by_another|crawl|4|category 1 is in use by another running copy of the program (a window or a command); nothing was changed"
  "held_by_another|dedup --data ./data|4|category 1 is in use by another running copy"
  "held_by_another|purify --category 1|4|category 1 is in use by another running copy"
  "depth_abc|crawl|6|the depth \"abc\" of data/vantor.txt runs no level; nothing was changed"
  "no_seeds|crawl|7|关键词不能小于 1"
)
row=0
for entry in "${refusals[@]}"; do
  IFS='|' read -r setup arguments expected said <<<"$entry"
  row=$((row + 1))
  dir=$(fresh "refused$row")
  cd "$dir" && $setup && cd - >/dev/null
  cp -a "$dir" "$dir.before"
  read -ra words <<<"$arguments"
  run_command "$dir" "${words[@]}"
  expect_code "$expected" "$arguments ($setup)"
  expect_said "$said" "$arguments ($setup)"
  expect_no_output "$arguments ($setup)"
  exec 9>&-
  if [ -n "$holder" ]; then
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    holder=""
  fi
  # The claims file, whose bytes the running copies lock, is no list: a command that claimed may make it.
  diff -r -x .category-claims "$dir.before" "$dir" >/dev/null ||
    fail "$arguments ($setup) changed a file: $(diff -r -x .category-claims "$dir.before" "$dir")"
done
echo "e2e: ${#refusals[@]} refusals passed"

# --- the command goes on where the window would ---------------------------------------------------------
# A seed file that no refining command but purify reads does not stop dedup.
dir=$(fresh seeds_read_only)
chmod 444 "$dir/data/zz-1.txt"
run_command "$dir" dedup
expect_code 0 "dedup beside a read-only seed file"
gbk '旧的结果\r\n' >"$work/deduplicated"
expect_file "$dir/data/jg-1.txt" "$work/deduplicated"

# A configuration that is not 23 lines is read as the window reads it: the crawl runs, says what it read
# and ends with code 6.
dir=$(fresh two_lines)
printf '2\r\n0\r\n' >"$dir/data/vantor.txt"
run_command "$dir" crawl
expect_code 6 "a configuration of 2 lines"
expect_said 'data/vantor.txt has 2 lines, not 23; read as the window reads it: depth "2" from line 1, delay "0" from line 2' \
  "a configuration of 2 lines"
expect_file "$dir/data/jg-1.txt" "$work/crawled"

dir=$(fresh no_configuration)
rm "$dir/data/vantor.txt"
run_command "$dir" crawl --depth 1
expect_code 6 "no configuration, --depth 1"
expect_said 'data/vantor.txt does not exist; read as the window reads it: depth "1" from the command line, delay none (the file has no line 2: no pause between requests)' \
  "no configuration, --depth 1"
expect_file "$dir/data/jg-1.txt" "$work/level1"
[ ! -e "$dir/data/vantor.txt" ] || fail "the crawl wrote a configuration"
echo "e2e: the command goes on where the window would"

# --- an unreadable file, as an ordinary user --------------------------------------------------------------
if [ "$(id -u)" -eq 0 ]; then
  place=$(mktemp -d /tmp/ornivex-cli-user-XXXXXX)
  cp "$ornivex" "$place/ornivex"
  dir="$place/start"
  prepare "$dir" 2 0 '苹果\r\n' '旧的结果\r\n'
  # The superuser's file that nobody else may read or write (a file without any write bit would be
  # read-only, which the rows above show).
  chmod -R a+rwX "$place" && chmod 600 "$dir/data/jg-1.txt"
  code=0
  (cd "$dir" && exec setpriv --reuid=65534 --regid=65534 --clear-groups -- env -u DISPLAY "$place/ornivex" dedup) \
    >"$work/out" 2>"$work/err" || code=$?
  rm -rf "$place"
  expect_code 5 "dedup of a file the user may not read"
  expect_said "cannot use data/jg-1.txt: it cannot be opened for reading and writing: Permission denied" \
    "dedup of a file the user may not read"
  echo "e2e: a file the user may not read passed"
fi

# --- a save that fails during the crawl -------------------------------------------------------------------
# The result file turns read-only after the first batch: every later save fails; the command says so at
# once, saves once more at the end, and ends with code 1; the file holds the whole lines saved before.
# Then the same, but the file becomes writable again: the next save writes the whole list, and the
# crawl ends with code 0 and every result in the file.
for mend in no yes; do
  dir=$(fresh "failing_save_$mend")
  sed -i '2s/.*/500\r/' "$dir/data/vantor.txt"
  rm "$dir/data/jg-1.txt"
  start_command "$dir" crawl
  for _ in $(seq 1 100); do [ -s "$dir/data/jg-1.txt" ] && break; sleep 0.05; done
  chmod 444 "$dir/data/jg-1.txt"
  for _ in $(seq 1 100); do grep -q "could not save" "$work/err" && break; sleep 0.05; done
  expect_said "ornivex: could not save data/jg-1.txt; it keeps the last list saved" "a read-only result file"
  [ "$mend" = yes ] && chmod 644 "$dir/data/jg-1.txt"
  wait_for_command 30
  if [ "$mend" = no ]; then
    expect_code 1 "a save that keeps failing"
    expect_said "data/jg-1.txt does not hold the whole result list: its last save failed (it is read-only" \
      "a save that keeps failing"
    head -c "$(stat -c %s "$dir/data/jg-1.txt")" "$work/crawled" >"$work/prefix"
    expect_file "$dir/data/jg-1.txt" "$work/prefix"
    [ "$(stat -c %s "$dir/data/jg-1.txt")" -lt "$(stat -c %s "$work/crawled")" ] || fail "no save failed"
  else
    expect_code 0 "a save that fails and succeeds again"
    expect_said "ornivex: data/jg-1.txt saved again: it holds the whole list" "a save that succeeds again"
    expect_file "$dir/data/jg-1.txt" "$work/crawled"
  fi
done
echo "e2e: failing saves passed"

# --- a full disk ------------------------------------------------------------------------------------------
dir=$(fresh full_disk)
mkdir "$dir/small"
if mount -t tmpfs -o size=96k tmpfs "$dir/small" 2>"$work/mount.log"; then
  trap 'umount -l "$work/full_disk/small" 2>/dev/null || true; cleanup' EXIT
  cp "$dir/data/vantor.txt" "$dir/small/"
  for n in $(seq 1 2000); do printf 'keyword %d\r\nkeyword %d\r\n' "$n" "$n"; done >"$dir/small/jg-1.txt"
  cp "$dir/small/jg-1.txt" "$work/before"
  : >"$dir/small/zz-1.txt"
  dd if=/dev/zero of="$dir/small/filler" bs=1k 2>/dev/null || true
  run_command "$dir" dedup --data small
  cmp -s "$dir/small/jg-1.txt" "$work/before" || fail "dedup on a full disk changed the result file"
  umount -l "$dir/small"
  expect_code 1 "dedup on a full disk"
  expect_said "could not save small/jg-1.txt" "dedup on a full disk"
  expect_said "small/jg-1.txt does not hold the whole result list: its last save failed (it could not be written: the disk may be full)" \
    "dedup on a full disk"
  echo "e2e: a full disk passed"
else
  echo "e2e: SKIPPED the full disk: a small tmpfs could not be mounted here ($(cat "$work/mount.log"))"
fi

# --- the table of exit codes --------------------------------------------------------------------------------
# --help's rows (a code, its meaning wrapped over lines) against the README's table (| code | meaning |).
"$ornivex" --help | sed -n '/^Exit codes:/,$p' | tail -n +2 |
  awk '/^  [0-9]/ { if (row) print row; row = $1 "|" substr($0, 9); next } { row = row " " substr($0, 9) } END { print row }' \
  >"$work/help-table"
sed -n '/^| Code | Meaning |/,/^$/p' "$readme" | tail -n +3 | sed -n 's/^| \([0-9]*\) | \(.*\) |$/\1|\2/p' \
  >"$work/readme-table"
[ -s "$work/help-table" ] || fail "--help shows no exit codes"
diff "$work/help-table" "$work/readme-table" >&2 || fail "the README's table of exit codes is not --help's"
echo "e2e: the table of exit codes passed"

echo "e2e: error table passed"
