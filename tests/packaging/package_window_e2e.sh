#!/usr/bin/env bash
# The unpacked package started as its menu entry starts it, by an unprivileged user with a HOME of their
# own, in the real window under Xvfb:
#  1. A first start through the launcher that the entry's Exec names shows the main window, whose window
#     class is the entry's StartupWMClass (so the menu ties the window to its entry and icon); the
#     program works in HOME/.local/share/ornivex, whose data/vantor.txt is the shipped configuration byte
#     for byte, and where it creates the files of category 1. Esc ends it with code 0.
#  2. After the user changed the configuration, a second start shows the window and leaves it as it is.
#  3. `ornivex` started from a terminal in another directory works in data/ there, not in HOME.
#
#   package_window_e2e.sh PACKAGE_DIR SEARCH_SERVER
set -euo pipefail
debs=("$1"/ornivex_*.deb)
[ -f "${debs[0]}" ] || {
  echo "package: FAILED: no ornivex_*.deb in $1 (the test package_build makes it)" >&2
  exit 1
}

# Unpacked where the unprivileged user can read it (the end-to-end steps' scratch directory is root's).
root=$(mktemp -d /tmp/ornivex-package-XXXXXX)
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
dpkg-deb -x "${debs[0]}" "$root/tree"
desktop=$root/tree/usr/share/applications/org.ornivex.Ornivex.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
launcher=$root/tree/usr/bin/$(entry Exec)

# The steps in a shell of their own: what they start ends with it, and this shell then removes $root,
# also when the display or the search engine could not be started.
(
  source "$(dirname "$0")/../e2e/e2e_lib.sh" "$launcher" "$2"
  command -v xprop >/dev/null || fail "xprop is not installed (./scripts/setup installs it)"

  # The steps start $ornivex; here it is a program of the package, run as nobody.
  as_user() {
    printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups "%s"\n' "$1" >"$root/as-user"
    chmod 755 "$root/as-user"
    ornivex=$root/as-user
  }
  export HOME=$root/home
  unset XDG_DATA_HOME
  mkdir "$HOME"
  chown 65534:65534 "$HOME"
  data=$HOME/.local/share/ornivex/data
  shipped=$root/tree/usr/share/ornivex/vantor.txt

  # --- 1. the first start ---------------------------------------------------------------------------
  as_user "$launcher"
  start_program /
  wait_for_main_window
  class=$(xprop -id "$main_window" WM_CLASS)
  grep -qF "\"$(entry StartupWMClass)\"" <<<"$class" ||
    fail "the window's class ($class) is not the entry's $(entry StartupWMClass)"
  expect_file "$data/vantor.txt" "$shipped"
  [ -f "$data/zz-1.txt" ] && [ -f "$data/jg-1.txt" ] || fail "the program did not work in $data"
  quit_with_escape
  echo "e2e: first start through the launcher passed"

  # --- 2. a second start after the user changed the configuration -----------------------------------
  {
    printf '2\r\n4000\r\nline three\r\n'
    for n in $(seq 1 20); do gbk "类别$n\r\n"; done
  } >"$work/changed"
  cp "$work/changed" "$data/vantor.txt"
  start_program /
  wait_for_main_window
  quit_with_escape
  expect_file "$data/vantor.txt" "$work/changed"
  echo "e2e: second start keeps the changed configuration passed"

  # --- 3. from a terminal, in another directory -----------------------------------------------------
  terminal=$root/terminal
  mkdir -p "$terminal/data"
  chown -R 65534:65534 "$terminal"
  ls -A "$data" >"$work/home-before"
  as_user "$root/tree/usr/bin/ornivex"
  start_program "$terminal"
  wait_for_main_window
  quit_with_escape
  [ -f "$terminal/data/zz-1.txt" ] && [ -f "$terminal/data/jg-1.txt" ] ||
    fail "ornivex did not work in data/ under its current directory"
  ls -A "$data" | diff "$work/home-before" - || fail "ornivex started from a terminal changed $data"
  echo "e2e: ornivex from a terminal passed"

  echo "e2e: 3 passed, 0 failed"
)
