#!/usr/bin/env bash
# Makes the Debian package of the build in $1 with CPack, into the directory $2 (emptied first).
set -euo pipefail
build_dir=$1
package_dir=$2

for tool in cpack dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || {
    echo "package: $tool is not installed (./scripts/setup installs it)" >&2
    exit 1
  }
done
rm -rf "$package_dir"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$package_dir"
ls "$package_dir"/ornivex_*.deb
