#!/usr/bin/env bash
# The packaged menu entry and AppStream metainfo as the validators and the menu see them: both validate
# (offline), and they point at what the package holds: the entry starts the launcher in /usr/bin and
# names the icon, the metainfo launches this entry and its newest release is the package's version.
#
#   desktop_files_test.sh PACKAGE_DIR VERSION
source "$(dirname "$0")/package_lib.sh"
version=$1

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./scripts/setup installs it)"
done
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"

key() { sed -n "s/^$1=//p" "$desktop"; }
exec=$(key Exec)
[ "$exec" = ornivex-launcher ] || fail "the menu entry starts \"$exec\", not the launcher"
[ -x "$root/usr/bin/$exec" ] || fail "the menu entry starts $exec, which is not in /usr/bin of the package"
[ "$(key TryExec)" = "$exec" ] || fail "TryExec is \"$(key TryExec)\", not $exec"
[ "$(key Icon)" = "$app_id" ] || fail "the menu entry's icon is \"$(key Icon)\", not $app_id"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg" ] || fail "no icon named $(key Icon)"

launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$app_id.desktop" ] || fail "the metainfo launches \"$launchable\", not $app_id.desktop"
newest=$(sed -n '/<release version="/{s|.*<release version="\([^"]*\)".*|\1|p;q}' "$metainfo")
[ "$newest" = "$version" ] || fail "the metainfo's newest release is \"$newest\", the package's version $version"

echo "package: desktop entry and metainfo passed"
