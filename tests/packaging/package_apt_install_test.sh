#!/usr/bin/env bash
# The package installed into this system with apt-get, as a user installs it, and removed again:
# installed, it is whole (dpkg --verify), its programs are on PATH and its configuration is the packaged
# one; removed, none of its files is left and dpkg keeps no trace of it, so there is nothing to purge.
#
# It changes the system, so it runs only where that is safe and needs no network: as root, with no
# ornivex installed already (that one is the user's and stays alone), and with every dependency already
# installed, so that apt has nothing to download. Otherwise it is skipped (exit code 77).
#
#   package_apt_install_test.sh PACKAGE_DIR
source "$(dirname "$0")/package_lib.sh"

skip() {
  echo "package: apt-get install skipped: $*"
  exit 77
}
installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' ornivex 2>/dev/null) || return 1
  [ "$status" != not-installed ]
}

[ "$(id -u)" -eq 0 ] || skip "not root"
# Other checkouts on this machine may run this test at the same time: one at a time, each on a system
# without the package.
exec 9>/run/lock/ornivex-package-apt-install-test
flock --wait 300 9 || skip "another run of this test holds its lock"
! installed || skip "an ornivex package is installed on this system already"
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 -y --no-install-recommends "$@"
}
plan=$(apt_get --simulate install "$deb" 2>&1 | grep '^Inst ') || true
[ "$(printf '%s\n' "$plan" | grep -c '^Inst ornivex ')" -eq 1 ] ||
  fail "apt-get does not plan to install ornivex: $plan"
[ "$(printf '%s\n' "$plan" | wc -l)" -eq 1 ] || skip "apt-get would download what ornivex needs: $plan"

# Whatever happens from here, the system is left without the package.
trap 'installed && apt_get purge ornivex >/dev/null 2>&1; rm -rf "$work"' EXIT

apt_get install "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install failed"; }
installed || fail "apt-get install left ornivex uninstalled"
dpkg --verify ornivex || fail "the installed files differ from the package's"
[ "$(command -v ornivex)" = /usr/bin/ornivex ] || fail "ornivex is not on PATH"
[ "$(command -v ornivex-launcher)" = /usr/bin/ornivex-launcher ] || fail "ornivex-launcher is not on PATH"
cmp /usr/share/ornivex/vantor.txt "$root/usr/share/ornivex/vantor.txt" || fail "the installed configuration differs"

apt_get remove ornivex >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get remove failed"; }
! installed || fail "after apt-get remove dpkg still knows ornivex: $(dpkg-query -W -f='${db:Status-Abbrev}' ornivex)"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$work/files"
while read -r file; do
  [ ! -e "$file" ] || fail "apt-get remove left $file"
done <"$work/files"
echo "package: apt-get install and remove passed"
