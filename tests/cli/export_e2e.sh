#!/usr/bin/env bash
# `export` as other programs on Linux read it, without a display:
#  1. A result list in GBK with CR LF, a keyword with a blank and one with a tab, and a last line without
#     CR LF: standard output is the same list in UTF-8 with LF; back in GBK with CR LF (iconv, --crlf)
#     it is the file byte for byte; --encoding gbk --crlf gives the file's bytes; --seeds the seed list.
#     A list with LF or CR alone gives the lines the window shows.
#  2. Bytes that are not GBK (a lead byte without its trail, a lone FF, a lead byte at the very end):
#     each is U+FFFD in the output, standard error names each line (as Linux tools count lines) and its
#     bytes, and the exit code is 8; with --encoding gbk the bytes stay as they are.
#  3. A missing list exports nothing and creates no file; a list the window would load empty (read-only)
#     is refused; a standard output that cannot be written ends with code 1. No export changes a file.
source "$(dirname "$0")/cli_lib.sh"

dir="$work/start"
prepare "$dir" 1 0 '苹果\r\n香蕉\r\n' '苹果价格\r\n香 蕉\tx\r\n\r\n“引号”\r\n末行没有换行'
gbk '苹果\n香蕉\r梨\r\n桃' >"$dir/data/jg-3.txt"
cp -a "$dir" "$work/before"

# --- the round trip ---------------------------------------------------------------------------------------
run_command "$dir" export
expect_code 0 "export"
[ ! -s "$work/err" ] || fail "export said something: $(cat "$work/err")"
printf '苹果价格\n香 蕉\tx\n\n“引号”\n末行没有换行' >"$work/utf8"
expect_file "$work/out" "$work/utf8"
iconv -f UTF-8 -t GBK "$work/out" | sed 's/$/\r/' | head -c -1 >"$work/back"
expect_file "$work/back" "$dir/data/jg-1.txt"

run_command "$dir" export --crlf
iconv -f UTF-8 -t GBK "$work/out" >"$work/back"
expect_file "$work/back" "$dir/data/jg-1.txt"

run_command "$dir" export --encoding gbk --crlf
expect_code 0 "export --encoding gbk --crlf"
expect_file "$work/out" "$dir/data/jg-1.txt"

run_command "$dir" export --encoding GBK
tr -d '\r' <"$dir/data/jg-1.txt" >"$work/lf"
expect_file "$work/out" "$work/lf"

run_command "$dir" export --seeds
printf '苹果\n香蕉\n' >"$work/seeds"
expect_file "$work/out" "$work/seeds"

# A list written by another program, with LF or CR alone: the lines the window shows.
run_command "$dir" export --category 3
printf '苹果\n香蕉\n梨\n桃' >"$work/lines"
expect_file "$work/out" "$work/lines"
run_command "$dir" export --category 3 --crlf --encoding gbk
gbk '苹果\r\n香蕉\r\n梨\r\n桃' >"$work/lines"
expect_file "$work/out" "$work/lines"
echo "e2e: the round trip passed"

# --- bytes that are not GBK --------------------------------------------------------------------------------
dir2="$work/invalid"
prepare "$dir2" 1 0 '苹果\r\n'
{ gbk '苹果\r\n'; printf 'a\x81 b\r\nok\r\nx\xffy\r\n'; gbk '香'; printf '\x81'; } >"$dir2/data/jg-1.txt"
cp "$dir2/data/jg-1.txt" "$work/invalid-before"
run_command "$dir2" export
expect_code 8 "export of bytes that are not GBK"
printf '苹果\na\xef\xbf\xbd b\nok\nx\xef\xbf\xbdy\n香\xef\xbf\xbd' >"$work/replaced"
expect_file "$work/out" "$work/replaced"
printf '%s\n' \
  "ornivex: data/jg-1.txt:2: bytes that are not GBK (81), written as U+FFFD" \
  "ornivex: data/jg-1.txt:4: bytes that are not GBK (FF), written as U+FFFD" \
  "ornivex: data/jg-1.txt:5: bytes that are not GBK (81), written as U+FFFD" >"$work/reported"
expect_file "$work/err" "$work/reported"
run_command "$dir2" export --encoding gbk --crlf
expect_code 8 "export --encoding gbk of bytes that are not GBK"
expect_file "$work/out" "$work/invalid-before"
expect_said "data/jg-1.txt:4: bytes that are not GBK (FF), written as they are" "export --encoding gbk"
expect_file "$dir2/data/jg-1.txt" "$work/invalid-before"
echo "e2e: bytes that are not GBK passed"

# --- a missing list, a read-only one, a full standard output ---------------------------------------------
run_command "$dir" export --category 2
expect_code 0 "export of a missing list"
expect_no_output "export of a missing list"
[ ! -e "$dir/data/jg-2.txt" ] || fail "export created the missing list"

chmod 444 "$dir/data/zz-1.txt"
run_command "$dir" export --seeds
expect_code 5 "export of a read-only list"
expect_said "cannot export data/zz-1.txt: it is read-only" "export of a read-only list"
expect_no_output "export of a read-only list"
chmod 644 "$dir/data/zz-1.txt"

code=0
(cd "$dir" && exec env -u DISPLAY "$ornivex" export) >/dev/full 2>"$work/err" || code=$?
expect_code 1 "export to a full standard output"
expect_said "ornivex: standard output: No space left on device" "export to a full standard output"

diff -r "$work/before" "$dir" >/dev/null || fail "export changed a file: $(diff -r "$work/before" "$dir")"
echo "e2e: export passed"
