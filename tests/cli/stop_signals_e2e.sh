#!/usr/bin/env bash
# Stopping a crawl with a signal, without a display:
#  1. A kill loop on a crawl of delay 0 that counts its outcomes: SIGINT and SIGTERM by turns, each at
#     another point of the crawl (once a growing part of the list has reached the file). Every stop must
#     land in the middle of the crawl, end the command with 130 (SIGINT) or 143 (SIGTERM), and leave the
#     file holding whole lines: the beginning of the whole crawl's list, up to a line break, with no
#     marker of a cut-short save beside it.
#  2. A search engine that stops answering: Ctrl+C ends the unanswered request long before the fetch's
#     own limits; a second Ctrl+C while the first stop is under way ends the command at once. Both leave
#     the lines saved until then.
source "$(dirname "$0")/cli_lib.sh"

seeds='苹果\r\n香蕉\r\n'
# Depth 9: 1,022 requests, 2,044 result lines; the stops land within the first third.
prepare "$work/whole" 9 0 "$seeds"
run_command "$work/whole" crawl
expect_code 0 "the whole crawl"
whole="$work/whole/data/jg-1.txt"
whole_size=$(stat -c %s "$whole")

rounds=(INT TERM INT TERM INT TERM INT TERM INT TERM INT TERM INT TERM INT TERM)
declare -A outcomes=()
smallest=$whole_size
largest=0
round=0
for signal in "${rounds[@]}"; do
  round=$((round + 1))
  dir="$work/round$round"
  prepare "$dir" 9 0 "$seeds"
  start_command "$dir" crawl
  file="$dir/data/jg-1.txt"
  # The stop lands once this much of the list is in the file: 400 bytes more each round.
  point=$((round * 400))
  for _ in $(seq 1 400); do [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ge "$point" ] && break; sleep 0.01; done
  kill -"$signal" "$command"
  wait_for_command 30
  expected=130
  [ "$signal" = TERM ] && expected=143
  expect_code "$expected" "round $round ($signal)"
  expect_said "stopping after the current request" "round $round ($signal)"
  size=$(stat -c %s "$file")
  [ "$size" -gt 0 ] && [ "$size" -lt "$whole_size" ] || fail "round $round ($signal) did not land mid-crawl: $size of $whole_size bytes"
  head -c "$size" "$whole" >"$work/prefix"
  expect_file "$file" "$work/prefix"
  [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "round $round: the file ends inside a line"
  [ "$(ls -A "$dir/data" | sort | tr '\n' ' ')" = ".category-claims jg-1.txt vantor.txt zz-1.txt " ] ||
    fail "round $round left files beside the list: $(ls -A "$dir/data")"
  outcomes[$signal]=$((${outcomes[$signal]:-0} + 1))
  [ "$size" -lt "$smallest" ] && smallest=$size
  [ "$size" -gt "$largest" ] && largest=$size
done
echo "e2e: ${outcomes[INT]} × SIGINT → 130, ${outcomes[TERM]} × SIGTERM → 143, each mid-crawl," \
  "after $smallest to $largest of $whole_size bytes, whole lines"

# --- a search engine that stops answering -------------------------------------------------------------------
# It answers the first three requests as the test's engine does and holds every later one without a word;
# its port goes to $1.port, "holding" to $1.log. A crawl of depth 2 is then in its fourth request, after
# three batches (six lines) in the file.
start_halting_engine() {
  /usr/bin/python3 - "$1.port" >"$1.log" 2>&1 <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
open(sys.argv[1], "w").write(str(server.getsockname()[1]))
held = []
answered = 0
while True:
    connection, _ = server.accept()
    request = b""
    while b"\r\n\r\n" not in request:
        request += connection.recv(4096)
    if answered == 3:
        held.append(connection)
        print("holding", flush=True)
        continue
    answered += 1
    keyword = request.split(b" ")[1].split(b"q=", 1)[1]
    links = b"".join(b'<a class="X">' + keyword + word.encode("gbk") + b"</a>" for word in ("价格", "图片"))
    page = "<div>相关搜索".encode("gbk") + links + b"</div></div>"
    connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(page) + page)
    connection.close()
PY
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$1.port" ] && return 0; sleep 0.1; done
  fail "the halting search engine did not start"
}
gbk '苹果价格\r\n苹果图片\r\n香蕉价格\r\n香蕉图片\r\n香蕉价格价格\r\n香蕉价格图片\r\n' >"$work/six-lines"

# Ctrl+C once: the unanswered request ends long before its own limit (60 s without a byte).
# Ctrl+C twice: the second one, while the first stop waits for that request, ends the command at once.
for presses in 1 2; do
  dir="$work/halting$presses"
  prepare "$dir" 2 0 "$seeds"
  start_halting_engine "$dir"
  ORNIVEX_E2E_SEARCH_HOST="127.0.0.1:$(cat "$dir.port")" start_command "$dir" crawl
  for _ in $(seq 1 100); do grep -q holding "$dir.log" && break; sleep 0.1; done
  grep -q holding "$dir.log" || fail "the crawl did not come to the unanswered request"
  kill -INT "$command"
  if [ "$presses" -eq 2 ]; then
    for _ in $(seq 1 100); do grep -q "stopping after the current request" "$work/err" && break; sleep 0.01; done
    kill -INT "$command"
  fi
  wait_for_command 20
  expect_code 130 "Ctrl+C $presses× during an unanswered request"
  expect_file "$dir/data/jg-1.txt" "$work/six-lines"
  if [ "$presses" -eq 2 ]; then
    expect_said "ornivex: Ctrl+C again: stopped at once; data/jg-1.txt holds the whole lines saved until now" \
      "Ctrl+C twice"
  else
    expect_said "crawl stopped: 3 requests, 6 keywords found, 0 without related searches" "Ctrl+C once"
  fi
done
echo "e2e: stops during an unanswered request passed"
