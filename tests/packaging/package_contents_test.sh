#!/usr/bin/env bash
# What the package holds and says about itself:
#  - exactly the program, the launcher, the menu entry, the icon (the drawing and its renderings at every
#    size, each of that size), the AppStream metainfo, the shipped configuration, the two manual pages,
#    the copyright file and the changelog, owned by root, with the modes dpkg expects; and
#    `cmake --install` puts the same files under its prefix;
#  - lintian, Debian's own check of a package, finds no error and no warning;
#  - the shipped configuration byte for byte as in the source tree (GBK, CR LF);
#  - a stripped executable whose libraries all resolve;
#  - the control fields: name, version, architecture, a maintainer with an address, a summary and a long
#    description, and the run-time dependencies computed from the executable, with the Qt platform plugins.
#
#   package_contents_test.sh PACKAGE_DIR SOURCE_DIR BUILD_DIR VERSION
source "$(dirname "$0")/package_lib.sh"
source_dir=$1
build_dir=$2
version=$3

expected=(
  usr/bin/ornivex
  usr/bin/ornivex-launcher
  "usr/share/applications/$app_id.desktop"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "usr/share/metainfo/$app_id.metainfo.xml"
  usr/share/ornivex/vantor.txt
  usr/share/man/man1/ornivex.1.gz
  usr/share/man/man1/ornivex-launcher.1.gz
  usr/share/doc/ornivex/copyright
  usr/share/doc/ornivex/changelog.Debian.gz
  usr/share/lintian/overrides/ornivex
)
for size in "${icon_sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"

# --- the files ----------------------------------------------------------------------------------------
dpkg-deb -c "$deb" >"$work/listing"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/listing" | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected (- expected, + packaged)"

awk '$2 != "root/root" { print }' "$work/listing" >"$work/not-root"
[ ! -s "$work/not-root" ] || fail "entries not owned by root: $(cat "$work/not-root")"
awk '{ want = $1 ~ /^d/ ? "drwxr-xr-x" : $6 ~ /^\.\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--" }
     $1 != want { print }' "$work/listing" >"$work/modes"
[ ! -s "$work/modes" ] || fail "unexpected modes: $(cat "$work/modes")"

cmp "$root/usr/share/ornivex/vantor.txt" "$source_dir/data/vantor.txt" ||
  fail "the shipped configuration differs from data/vantor.txt"

for size in "${icon_sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  kind=$(file -b "$png")
  [[ $kind == "PNG image data, $size x $size,"* ]] || fail "$png: $kind"
done

kind=$(file -b "$root/usr/bin/ornivex")
[[ $kind == ELF*", stripped"* ]] || fail "the executable is not stripped: $kind"
if ldd "$root/usr/bin/ornivex" | grep 'not found'; then fail "the executable needs libraries that are not there"; fi

# The install rules and the package agree.
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . ! -type d | sed 's|^\./|usr/|' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" ||
  fail "cmake --install puts other files under its prefix (- expected, + installed)"

# --- the control fields -------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ornivex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version), expected $version-1"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
grep -Eqx '[^<>@]+ <[^<>@ ]+@[^<>@ ]+>' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description: $(field Description)"
summary=$(field Description)
summary=${summary%%$'\n'*}
[ ${#summary} -ge 10 ] && [ ${#summary} -le 79 ] || fail "the summary is empty or too long: $summary"

# shlibdeps names every library package the executable links against, with a version; Qt finds its
# platform plugins only at run time, so the package names them itself.
depends=$(field Depends)
for package in qt6-qpa-plugins libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 libcurl4 \
  'libboost-regex1\.[0-9.]+(-icu[0-9]+)?'; do
  grep -Eq "(^|, )$package( \([^)]+\))?(,|$)" <<<"$depends" || fail "Depends does not name $package: $depends"
done
grep -q '(>= ' <<<"$depends" || fail "Depends has no versions, so it was not computed from the executable: $depends"

# --- Debian's own check ---------------------------------------------------------------------------------
command -v lintian >/dev/null || fail "lintian is not installed (./scripts/setup installs it)"
# Root is warned against in a line of its own, which is no finding on the package.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian" || true
if grep -E '^[EW]: ' "$work/lintian"; then fail "lintian reports errors or warnings"; fi

echo "package: contents, control fields and lintian passed"
