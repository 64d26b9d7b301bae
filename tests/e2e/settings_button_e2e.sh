#!/usr/bin/env bash
# 软件配置 under real presses, as every button: a click opens the configuration window, and once the
# window has closed the button is up. The next press, held while the window is closed with the keyboard,
# opens the window again; after it the button goes down under the held pointer and comes up on the
# release; a third click opens the window once more. The button's look is compared picture for picture,
# always with the main window given the keyboard, as the user's click on it would.
source "$(dirname "$0")/e2e_lib.sh"

start="$work/settings"
prepare "$start" 2 3000 '苹果\r\n'
start_program "$start"
wait_for_main_window
button_face="60x10+222+298"  # the upper part of 软件配置 (at 218,295 in the client area, 68 x 24)

# Closes the configuration window with Esc and its line check's message with Enter, by the keyboard alone.
close_settings() {
  local window message
  window=$(wait_for_window "软件配置界面") || fail "the configuration window did not open"
  xdotool windowfocus --sync "$window" key Escape
  message=$(wait_for_window "配制文件保存成功") || fail "no line check"
  xdotool windowfocus --sync "$message" key Return
  wait_for_window_gone "$window" || fail "the configuration window did not close"
  xdotool windowfocus --sync "$main_window"
}

click_at "$main_window" "${settings_button[@]}"
close_settings
shoot_still "$main_window" "$button_face" "$work/up.ppm"
echo "e2e: a click opened the configuration window"

xdotool mousedown 1
close_settings
# The pointer moves a little on the button, still held.
xdotool mousemove_relative 1 0
wait_for_look "$main_window" "$button_face" "$work/up.ppm" 15 differs ||
  fail "软件配置 is not down under the held pointer"
xdotool mouseup 1
wait_for_look "$main_window" "$button_face" "$work/up.ppm" 15 ||
  fail "软件配置 stayed down after the release"
echo "e2e: the next press opened it again, and the button went down and up with the pointer"

sleep 0.5  # a press of its own, not the second of a double click
xdotool click 1
close_settings
shoot_still "$main_window" "$button_face" "$work/after.ppm"
cmp -s "$work/after.ppm" "$work/up.ppm" || fail "软件配置 is not up after the third click"
echo "e2e: a third click opened it once more"

quit_with_escape
echo "e2e: 3 passed, 0 failed"
