#!/usr/bin/env bash
# The depth and delay lists under real input: the configuration file changes only when the user chooses
# an entry. Every case starts from a configuration whose last line has no CR LF, so that any rewrite of
# the file shows, runs its input in the main window and then compares the file byte for byte: unchanged,
# or rewritten with one line replaced (every line then ends with CR LF).
#
# With the focus in a closed list's field, an arrow key or a notch of the wheel steps to the entry next to
# the one the field shows and so chooses it, as the system's own drop-down combo box does. A choice
# reloads the configuration: both fields then show what the file holds, where the next step starts.
source "$(dirname "$0")/e2e_lib.sh"

start="$work/lists"
prepare "$start" 2 0 '苹果\r\n'
truncate -s -2 "$start/data/vantor.txt"
cp "$start/data/vantor.txt" "$work/config"
start_program "$start"
wait_for_main_window

# The configuration with line $1 replaced by $2; with $3 = rewritten, every line ends with CR LF.
config_with() {
  local tail=""
  [ "${3:-}" = rewritten ] && tail='\r\n'
  { cat "$work/config"; printf "$tail"; } |
    LC_ALL=C awk -v n="$1" -v v="$2" 'BEGIN { RS = "\r\n"; ORS = "\r\n" } NR == n { $0 = v } { print }' |
    { [ -n "$tail" ] && cat || head -c -2; }
}

# Waits until the program has handled every input event sent so far: a click on 分类2 creates that
# category's seed file, which comes in order behind them; 分类1 is then current again.
sync_input() {
  rm -f "$start/data/zz-2.txt"
  click_at "$main_window" "${category2[@]}"
  for _ in $(seq 1 300); do [ -e "$start/data/zz-2.txt" ] && break; sleep 0.1; done
  [ -e "$start/data/zz-2.txt" ] || fail "the program did not take the click on 分类2"
  click_at "$main_window" "${category1[@]}"
}

# Opens a list with the input "$@" and prints the list's window.
open_list() {
  local before
  before=$(visible_windows)
  "$@"
  wait_for_new_window "$before" || fail "the list did not open"
}

# --- input that chooses nothing ---------------------------------------------------------------------
focus_in_and_out() {
  click_at "$main_window" "${depth_field[@]}"
  click_at "$main_window" "${seed_box[@]}"
}

list_opened_and_closed_by_its_arrow() {
  local list
  list=$(open_list click_at "$main_window" "${depth_arrow[@]}")
  click_at "$main_window" "${depth_arrow[@]}"
  wait_for_window_gone "$list" || fail "the list did not close"
}

list_opened_by_keys_and_closed_by_escape() {
  local list
  click_at "$main_window" "${depth_field[@]}"
  list=$(open_list xdotool key alt+Down)
  xdotool key Escape
  wait_for_window_gone "$list" || fail "the list did not close"
}

# A number typed into the field is no choice, not with Enter and not when 开始抓取 takes the focus: the
# crawl runs with the depth of the file, 2 (one request for the seed, two for its two keywords).
number_typed_then_start_crawl() {
  local before
  before=$(wc -l <"$work/requests.log")
  click_at "$main_window" "${depth_field[@]}"
  xdotool key ctrl+a type 7
  xdotool key Return
  click_at "$main_window" "${start_crawl[@]}"
  close_message "当前抓取工作完成"
  [ $(($(wc -l <"$work/requests.log") - before)) -eq 3 ] || fail "the crawl did not run with depth 2"
}

wheel_over_lists_without_focus() {
  click_at "$main_window" "${seed_box[@]}"
  xdotool mousemove --window "$main_window" "${delay_field[@]}" sleep 0.2 click 5
  xdotool mousemove --window "$main_window" "${depth_field[@]}" sleep 0.2 click 4 click 5
}

# The configuration window rewrites line 1 while the depth field has had the focus: the file keeps the edit.
focus_then_configuration_edit() {
  local window
  click_at "$main_window" "${depth_field[@]}"
  click_at "$main_window" "${settings_button[@]}"
  window=$(wait_for_window "软件配置界面") || fail "the configuration window did not open"
  xdotool mousemove --window "$window" 90 250 click 1 key ctrl+Home shift+End type 5
  xdotool key Escape
  close_message "配制文件保存成功"
}

# --- choices ----------------------------------------------------------------------------------------
delay_entry_clicked() {
  local list height
  list=$(open_list click_at "$main_window" "${delay_arrow[@]}")
  # The nine entries fill the list's height; the third is 3000.
  height=$(xdotool getwindowgeometry --shell "$list" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove --window "$list" 20 $((height * 5 / 18)) sleep 0.2 click 1
  wait_for_window_gone "$list" || fail "the list did not close"
}

depth_list_down_enter() {
  local list
  click_at "$main_window" "${depth_field[@]}"
  list=$(open_list xdotool key alt+Down)
  xdotool key Down Return
  wait_for_window_gone "$list" || fail "the list did not close"
}

depth_field_key() {
  click_at "$main_window" "${depth_field[@]}"
  xdotool key "$1"
}

depth_field_wheel_down() {
  click_at "$main_window" "${depth_field[@]}"
  xdotool click 5
}

delay_field_wheel_up() {
  click_at "$main_window" "${delay_field[@]}"
  xdotool click 4
}

# input | the file afterwards
cases=(
  "focus_in_and_out|unchanged"
  "list_opened_and_closed_by_its_arrow|unchanged"
  "list_opened_by_keys_and_closed_by_escape|unchanged"
  "number_typed_then_start_crawl|unchanged"
  "wheel_over_lists_without_focus|unchanged"
  "focus_then_configuration_edit|line 1 5"
  "delay_entry_clicked|rewritten 2 3000"
  "delay_field_wheel_up|rewritten 2 2000" # from the 3000 just chosen
  "depth_list_down_enter|rewritten 1 3"   # the list opens on the 2 of the file
  "depth_field_key Down|rewritten 1 4"
  "depth_field_key Up|rewritten 1 3"
  "depth_field_wheel_down|rewritten 1 4"
)

failed=0
for row in "${cases[@]}"; do
  input=${row%%|*}
  expected=${row#*|}
  cp "$work/config" "$start/data/vantor.txt"
  $input || true
  expect_running "$input"
  sync_input
  case $expected in
    unchanged) cp "$work/config" "$work/expected" ;;
    line*) config_with ${expected#line } >"$work/expected" ;;
    rewritten*) config_with ${expected#rewritten } rewritten >"$work/expected" ;;
  esac
  if cmp -s "$start/data/vantor.txt" "$work/expected"; then
    echo "e2e: $input: passed"
  else
    echo "e2e: $input: FAILED: the configuration file is not as expected (${expected})" >&2
    echo "expected:" >&2; od -c "$work/expected" | head -3 >&2
    echo "actual:" >&2; od -c "$start/data/vantor.txt" | head -3 >&2
    failed=$((failed + 1))
  fi
done
quit_with_escape
[ "$failed" -eq 0 ] || fail "$failed of ${#cases[@]} cases"
echo "e2e: ${#cases[@]} passed, 0 failed"
