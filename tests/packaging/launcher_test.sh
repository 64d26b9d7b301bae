#!/usr/bin/env bash
# The packaged launcher, as root and as an unprivileged user, with a stand-in for the program that
# records where it was started and the configuration it found there:
#  - the start-up directory is $XDG_DATA_HOME/ornivex when that is an absolute path, otherwise
#    $HOME/.local/share/ornivex (an empty or relative XDG_DATA_HOME counts as unset);
#  - a first start lays out data/ with the shipped configuration, byte for byte and writable by the user
#    even where the shipped file is read-only, and leaves nothing else there;
#  - a changed configuration, other data files and a configuration that is a dangling link stay as they
#    are; a missing configuration is put back;
#  - without a usable HOME, or when the start-up directory cannot be made, it says so and starts nothing;
#  - started through a link from elsewhere, it still finds the program and the shipped configuration;
#  - first starts at the same moment each give their program the whole configuration, never a part.
#
#   launcher_test.sh PACKAGE_DIR
source "$(dirname "$0")/package_lib.sh"
chmod 755 "$work"

# A tree laid out like the package's, with the stand-in in place of the program. The shipped
# configuration is made read-only here: the launcher must not pass that on to the user's copy.
make_tree() {
  local tree=$1 config=$2
  mkdir -p "$tree/usr/bin" "$tree/usr/share/ornivex"
  cp "$root/usr/bin/ornivex-launcher" "$tree/usr/bin/"
  cp "$config" "$tree/usr/share/ornivex/vantor.txt"
  chmod 444 "$tree/usr/share/ornivex/vantor.txt"
  cat >"$tree/usr/bin/ornivex" <<'PROGRAM'
#!/bin/sh
pwd >"$REPORT"
cat data/vantor.txt >"$REPORT.config" 2>/dev/null || true
PROGRAM
  chmod 755 "$tree/usr/bin/ornivex"
}
shipped=$root/usr/share/ornivex/vantor.txt
make_tree "$work/tree" "$shipped"
launcher=$work/tree/usr/bin/ornivex-launcher

# --- one identity's run of every case ------------------------------------------------------------------
run_cases() {
  local who=$1 uid=$2 dir=$work/$1
  mkdir -p "$dir"
  chown "$uid:$uid" "$dir"
  # A relative XDG_DATA_HOME or HOME would be taken from here.
  cd "$dir"
  # as_user COMMAND...: the command as the identity under test, with exactly the environment given.
  as_user() {
    if [ "$uid" -eq 0 ]; then
      env -i PATH=/usr/bin:/bin "$@"
    else
      setpriv --reuid="$uid" --regid="$uid" --clear-groups env -i PATH=/usr/bin:/bin "$@"
    fi
  }
  # launch_with LAUNCHER [NAME=VALUE...]: its status in $status, its messages in $dir/stderr; the
  # stand-in's report in $report.
  report=$dir/report
  launch_with() {
    local launcher=$1
    shift
    rm -f "$report" "$report.config"
    status=0
    as_user REPORT="$report" "$@" "$launcher" 2>"$dir/stderr" || status=$?
  }
  launch() { launch_with "$launcher" "$@"; }
  started_in() {
    [ "$status" -eq 0 ] || fail "$who: the launcher ended with $status: $(cat "$dir/stderr")"
    [ -f "$report" ] || fail "$who: the program was not started"
    [ "$(cat "$report")" = "$1" ] || fail "$who: started in $(cat "$report"), expected $1"
  }
  laid_out() {
    cmp -s "$1/data/vantor.txt" "$shipped" || fail "$who: $1/data/vantor.txt is not the shipped configuration"
    cmp -s "$report.config" "$shipped" || fail "$who: the program did not find the shipped configuration"
  }
  refused() {
    [ "$status" -ne 0 ] || fail "$who: the launcher did not fail although $1"
    [ ! -f "$report" ] || fail "$who: the program was started although $1"
    grep -qF -- "$2" "$dir/stderr" || fail "$who: the message \"$(cat "$dir/stderr")\" does not mention $2"
  }
  new_home() { as_user mkdir -p "$dir/$1" && echo "$dir/$1"; }

  # A first start with XDG_DATA_HOME unset, empty or relative: the default place.
  local home start
  for xdg in unset "" relative/share; do
    home=$(new_home "home-${xdg//\//-}")
    start=$home/.local/share/ornivex
    if [ "$xdg" = unset ]; then launch HOME="$home"; else launch HOME="$home" XDG_DATA_HOME="$xdg"; fi
    started_in "$start"
    laid_out "$start"
    [ "$(stat -c %u "$start/data/vantor.txt")" -eq "$uid" ] || fail "$who: the configuration is not the user's"
    [ "$(stat -c %A "$start/data/vantor.txt" | cut -c3)" = w ] || fail "$who: the configuration is read-only"
    [ "$(ls -A "$start/data")" = vantor.txt ] ||
      fail "$who: data/ holds more than the configuration: $(ls -A "$start/data")"
    [ ! -e "$dir/relative" ] || fail "$who: the relative XDG_DATA_HOME was used"
  done

  # An absolute XDG_DATA_HOME, with a blank in it; HOME stays untouched.
  home=$(new_home home-xdg)
  local xdg_home
  xdg_home=$(new_home "my data")
  launch HOME="$home" XDG_DATA_HOME="$xdg_home"
  started_in "$xdg_home/ornivex"
  laid_out "$xdg_home/ornivex"
  [ -z "$(ls -A "$home")" ] || fail "$who: HOME was written although XDG_DATA_HOME is set"

  # A second start: the changed configuration and the other files stay as they are.
  home=$(new_home home-second)
  start=$home/.local/share/ornivex
  launch HOME="$home"
  printf '2\r\n5000\r\nchanged\r\n' | as_user tee "$start/data/vantor.txt" >/dev/null
  printf 'seed\r\n' | as_user tee "$start/data/zz-1.txt" >/dev/null
  cp "$start/data/vantor.txt" "$dir/changed"
  launch HOME="$home"
  started_in "$start"
  cmp -s "$start/data/vantor.txt" "$dir/changed" || fail "$who: a second start changed the configuration"
  cmp -s "$report.config" "$dir/changed" || fail "$who: the program did not find the changed configuration"
  [ "$(cat "$start/data/zz-1.txt")" = $'seed\r' ] || fail "$who: a second start changed zz-1.txt"

  # A configuration the user removed is put back; the rest of data/ is kept.
  rm "$start/data/vantor.txt"
  launch HOME="$home"
  started_in "$start"
  laid_out "$start"
  [ "$(cat "$start/data/zz-1.txt")" = $'seed\r' ] || fail "$who: putting the configuration back changed zz-1.txt"

  # A configuration that is a dangling link is the user's business: neither replaced nor followed.
  rm "$start/data/vantor.txt"
  as_user ln -s elsewhere.txt "$start/data/vantor.txt"
  launch HOME="$home"
  started_in "$start"
  [ "$(readlink "$start/data/vantor.txt")" = elsewhere.txt ] || fail "$who: the link was replaced"
  [ ! -e "$start/data/elsewhere.txt" ] || fail "$who: the link was followed"

  # No usable HOME: nothing is started. Without HOME only as nobody: a launcher that got this wrong
  # would lay out its directory under / when run as root.
  if [ "$uid" -ne 0 ]; then
    launch
    refused "HOME is unset" HOME
  fi
  launch HOME=relative/home
  refused "HOME is relative" HOME
  [ ! -e "$dir/relative" ] || fail "$who: the relative HOME was used"

  # The start-up directory cannot be made: a file stands in its place.
  home=$(new_home home-blocked)
  as_user mkdir -p "$home/.local/share"
  as_user touch "$home/.local/share/ornivex"
  launch HOME="$home"
  refused "the start-up directory cannot be made" "$home/.local/share/ornivex"

  # Through a link from another directory, as from /usr/local/bin.
  home=$(new_home home-link)
  mkdir -p "$work/links"
  ln -sfn "$launcher" "$work/links/ornivex-launcher"
  launch_with "$work/links/ornivex-launcher" HOME="$home"
  started_in "$home/.local/share/ornivex"
  laid_out "$home/.local/share/ornivex"

  echo "package: launcher as $who passed"
}

run_cases root 0
run_cases nobody 65534

# --- first starts at the same moment ------------------------------------------------------------------
# A large configuration, so that copying it takes long enough for another launcher to come upon the copy
# half done. Each program must find the whole configuration.
seq 1 3000000 >"$work/large.txt"
make_tree "$work/large-tree" "$work/large.txt"
home=$work/concurrent
mkdir -p "$home"
chown 65534:65534 "$home"
pids=()
for i in $(seq 1 8); do
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin HOME="$home" \
    REPORT="$home/report-$i" "$work/large-tree/usr/bin/ornivex-launcher" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a launcher of the simultaneous first starts failed"; done
for i in $(seq 1 8); do
  cmp -s "$home/report-$i.config" "$work/large.txt" ||
    fail "simultaneous first starts: program $i found a partial configuration"
done
left=$(ls -A "$home/.local/share/ornivex/data")
[ "$left" = vantor.txt ] || fail "simultaneous first starts left $left"
echo "package: simultaneous first starts passed"

echo "package: launcher passed"
