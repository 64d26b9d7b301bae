#!/usr/bin/env bash
# What a crawl says, for a person to follow, without a display: standard output stays empty (it carries
# only what export writes), and standard error has
#  1. into a file or a pipe (a log, cron's mail): one plain line per level and one per keyword whose page
#     gave no related searches, the window's completion message in UTF-8, and the sum of the crawl;
#  2. on a terminal: one line that keeps itself up to date (level, line i of n, keywords found,
#     requests, elapsed time), rewritten in place, and no plain level lines.
source "$(dirname "$0")/cli_lib.sh"
command -v script >/dev/null || fail "script (util-linux) is not installed"

dir="$work/start"
prepare "$dir" 2 0 '苹果\r\n\r\n香蕉\r\n'
run_command "$dir" crawl
expect_code 0 "a crawl"
expect_no_output "a crawl"
printf '%s\n' \
  "level 1 of 2: 3 lines to look up" \
  "level 2 of 2: 6 lines to look up" \
  "[当前抓取工作完成] 哥：当前抓取工作已经完成了" \
  "" \
  "到Brimmel休息一下再工作吧！" >"$work/expected"
grep -v '^crawl done' "$work/err" >"$work/said"
expect_file "$work/said" "$work/expected"
grep -qE '^crawl done: 6 requests, 12 keywords found, 0 without related searches, levels 1 to 2, [0-9]+:[0-9]{2}:[0-9]{2}$' \
  "$work/err" || fail "no sum of the crawl: $(cat "$work/err")"

# A search engine that cannot be reached: every keyword gets a line of its own.
ORNIVEX_E2E_SEARCH_HOST=127.0.0.1:1 run_command "$dir" crawl --depth 1
expect_code 0 "a crawl without a search engine"
expect_said 'level 1, line 1 of 3 "苹果": no related searches (no page came from the search engine)' "an unreachable engine"
expect_said 'level 1, line 3 of 3 "香蕉": no related searches (no page came from the search engine)' "an unreachable engine"
expect_said "crawl done: 2 requests, 0 keywords found, 2 without related searches" "an unreachable engine"
echo "e2e: plain lines passed"

# On a terminal (script gives the command one), with a delay that lets the line be seen a few times.
dir="$work/terminal"
prepare "$dir" 2 300 '苹果\r\n香蕉\r\n'
(cd "$dir" && exec env -u DISPLAY script -qfec "$(printf '%q ' "$ornivex" crawl) 2>&1 >$(printf '%q' "$work/out")" /dev/null) \
  >"$work/tty" 2>&1 || fail "the crawl on a terminal failed: $(cat "$work/tty")"
expect_no_output "a crawl on a terminal"
grep -qaE $'\r''level [12] of 2, line [1-6] of [26], [0-9]+ keywords? found, [1-6] requests?, 0:00:0[0-9]' "$work/tty" ||
  fail "no progress line on the terminal: $(cat -v "$work/tty" | head -c 500)"
grep -qaF $'\x1b[K' "$work/tty" || fail "the progress line is not rewritten in place"
! grep -qa "lines to look up" "$work/tty" || fail "plain level lines on a terminal"
grep -qa "crawl done: 6 requests, 12 keywords found" "$work/tty" || fail "no sum on the terminal: $(cat -v "$work/tty")"
echo "e2e: the progress line on a terminal passed"
