#!/usr/bin/env bash
# Runs a test program once more as the ordinary user nobody, whom permissions stop as they stop a user
# (the superuser may write a file in a directory without write permission, nobody may not). The program
# is copied to a directory of its own first: the build tree may lie where nobody may not look.
#
#   as_ordinary_user.sh TEST_PROGRAM
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$1"  # an ordinary user already
fi
place=$(mktemp -d /tmp/ornivex-as-user-XXXXXX)
trap 'rm -rf "$place"' EXIT
cp "$1" "$place/"
chmod 755 "$place" "$place/$(basename "$1")"
cd "$place"
setpriv --reuid=65534 --regid=65534 --clear-groups -- "./$(basename "$1")"
