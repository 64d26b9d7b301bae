#!/usr/bin/env bash
# Esc closes one thing at a time. With a list or a context menu of the main window open, Esc closes that
# popup alone: the program runs on and the configuration file is unchanged. The same in the configuration
# window for the context menu of its box, while the next Esc there closes the window with the line check.
# With no popup open, Esc closes the main window, here with the focus in the delay field whose list it
# closed before, and the program ends with code 0.
source "$(dirname "$0")/e2e_lib.sh"

start="$work/escape"
prepare "$start" 2 3000 '苹果\r\n' '苹果价格\r\n'
cp "$start/data/vantor.txt" "$work/config"
start_program "$start"
wait_for_main_window

# Opens a popup with the input "$3"..., presses Esc and expects that popup to close and the window $2 to
# stay open.
escape_closes_popup() {
  local name=$1 window=$2 before popup
  shift 2
  before=$(visible_windows)
  "$@"
  popup=$(wait_for_new_window "$before") || fail "$name did not open"
  xdotool key Escape
  wait_for_window_gone "$popup" || fail "Esc did not close $name"
  expect_running "Esc with $name open"
  visible_windows | grep -qx "$window" || fail "Esc with $name open closed its window"
  echo "e2e: Esc closed $name alone"
}

context_menu() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.2 click 3
}

delay_list_by_keys() {
  click_at "$main_window" "${delay_field[@]}"
  xdotool key alt+Down
}

# popup | the input that opens it
popups=(
  "the depth list|click_at $main_window ${depth_arrow[*]}"
  "the seed box's context menu|context_menu $main_window ${seed_box[*]}"
  "the result box's context menu|context_menu $main_window ${result_box[*]}"
  "the status line's context menu|context_menu $main_window ${status_line[*]}"
  "the delay list|delay_list_by_keys"
)
# The main window takes the keyboard as under the user's hand: a click gives it the focus.
click_at "$main_window" "${seed_box[@]}"
for row in "${popups[@]}"; do
  escape_closes_popup "${row%%|*}" "$main_window" ${row#*|}
done
expect_file "$start/data/vantor.txt" "$work/config"

click_at "$main_window" "${settings_button[@]}"
settings=$(wait_for_window "软件配置界面") || fail "the configuration window did not open"
escape_closes_popup "the configuration box's context menu" "$settings" context_menu "$settings" 90 250
for id in $(visible_windows); do
  if xdotool getwindowname "$id" 2>/dev/null | grep -qF "配制文件"; then
    fail "the line check ran at the Esc for the context menu"
  fi
done
xdotool key Escape
close_message "配制文件保存成功"
wait_for_window_gone "$settings" || fail "Esc did not close the configuration window"
expect_running "Esc closed the configuration window"
echo "e2e: Esc closed the configuration window with the line check"

click_at "$main_window" "${delay_field[@]}"
quit_with_escape
expect_file "$start/data/vantor.txt" "$work/config"
echo "e2e: Esc closed the main window"
echo "e2e: 8 passed, 0 failed"
