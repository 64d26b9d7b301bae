# Sourced by the package checks, which are run as
#
#   CHECK.sh PACKAGE_DIR [ARGUMENTS...]
#
# PACKAGE_DIR holds the one package that package_build made: $deb. Its files are unpacked under $root as
# dpkg would install them under /, inside the scratch directory $work, which is removed at exit.
set -euo pipefail

fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

debs=("$1"/ornivex_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
  fail "expected one ornivex_*.deb in $1 (the test package_build makes it)"
deb=$(realpath "${debs[0]}")
shift

work=$(mktemp -d /tmp/ornivex-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

app_id=org.ornivex.Ornivex
icon_sizes=(16 22 24 32 48 64 128 256)
