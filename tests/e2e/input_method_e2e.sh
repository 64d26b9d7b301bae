#!/usr/bin/env bash
# A real input method in the real window: fcitx5 with its pinyin engine on a session bus of the test's
# own, reached through Qt's fcitx5 front end, as a Chinese user types:
#  1. "zhong" and the space bar put 中 at the end of the seed box, and the seed file holds it.
#  2. "guo" is being composed when the user clicks at the start of the first line: the composition goes
#     into the text where it was (not thrown away), and the next key goes where the click was.
source "$(dirname "$0")/e2e_lib.sh"
export LC_ALL=C.UTF-8

for tool in fcitx5 fcitx5-remote dbus-launch; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./scripts/setup installs it)"
done

# fcitx5 reads its profile from the home directory: one group with the keyboard and pinyin.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
fcitx5 >"$work/fcitx5.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 300); do fcitx5-remote >/dev/null 2>&1 && break; sleep 0.1; done
fcitx5-remote >/dev/null 2>&1 || fail "fcitx5 did not start"
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx

start="$work/ime"
prepare "$start" 1 0 'ab\r\n' ''
start_program "$start"
wait_for_main_window

# Switches the input method on for the box that has the keyboard and waits until it is on.
pinyin_on() {
  for _ in $(seq 1 300); do
    fcitx5-remote -o
    [ "$(fcitx5-remote)" = 2 ] && return 0
    sleep 0.1
  done
  fail "the input method did not switch on"
}

click_at "$main_window" "${seed_box[@]}"
xdotool key ctrl+End
pinyin_on
xdotool type --delay 120 'zhong'
xdotool key space
gbk 'ab\r\n中' >"$work/typed"
wait_for_file "$start/data/zz-1.txt" "$work/typed"
echo "e2e: pinyin typed into the seed box reached the file"

# The composition of "guo", then a click at the start of the first line (the seed box's text begins at
# 9,28 in the window's client area).
xdotool type --delay 120 'guo'
sleep 0.5
cmp -s "$start/data/zz-1.txt" "$work/typed" || fail "the composition reached the file before it was committed"
click_at "$main_window" 8 31
for _ in $(seq 1 300); do [ "$(wc -c <"$start/data/zz-1.txt")" -gt 6 ] && break; sleep 0.1; done
committed=$(tail -n 1 "$start/data/zz-1.txt" | iconv -f GBK -t UTF-8)
[ "${committed#中}" != "" ] || fail "the click threw the composition away: the file holds \"$committed\""
fcitx5-remote -c
xdotool type 'X'
for _ in $(seq 1 300); do head -c 1 "$start/data/zz-1.txt" | grep -q X && break; sleep 0.1; done
head -c 1 "$start/data/zz-1.txt" | grep -q X || fail "the key after the click did not go where the click was"
echo "e2e: a click during a composition committed it (\"${committed#中}\") and moved the caret"
quit_with_escape
echo "e2e: 2 passed, 0 failed"
