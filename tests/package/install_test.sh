#!/usr/bin/env bash
# The Debian package on this machine: installed with apt-get, the installed keystorm started from
# a login shell's PATH under Xvfb (the end-to-end title test, run on that binary), its desktop
# entry, icons, metainfo and man page where the menu and man look for them; then purged, and
# nothing of it left behind.
#
#   install_test.sh DEB E2E_TEST_BINARY
#
# It installs system-wide, so it runs only where the build was configured with
# KEYSTORM_PACKAGE_TEST=ON (scripts/test), one run at a time on a machine.
set -euo pipefail

deb=$(realpath "$1")
e2e=$2
name=keystorm
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what ($*)"
    failures=$((failures + 1))
  fi
}
apt() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@" >/dev/null
}
installed() {
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'
}
known() {
  dpkg-query -W "$name" >/dev/null 2>&1
}

[ -f "$deb" ] || { echo "no package at $deb (bash scripts/package makes it)"; exit 1; }
if [ "$(id -u)" -ne 0 ]; then echo "installing a package needs root"; exit 1; fi

exec 9>/run/lock/keystorm-package-test.lock
flock 9
# A run that was killed half way may have left the package installed.
if known; then apt purge -y "$name"; fi
trap 'if known; then apt purge -y "$name"; fi' EXIT

apt install -y "$deb"
check "the package is installed" installed
files=$(dpkg -L "$name")

# A player's login shell finds it on its PATH (Debian puts /usr/games there for users; root's
# PATH leaves it out).
game=$(runuser -u nobody -- bash -lc "command -v $name" || true)
check "a login shell finds keystorm at /usr/games/keystorm" test "$game" = /usr/games/keystorm
if [ -n "$game" ]; then
  check "the installed game shows its title window" \
    env KEYSTORM_E2E_BINARY="$game" "$e2e" --gtest_filter='TitleWindow.*:NoDisplay.*'
fi

desktop=/usr/share/applications/$name.desktop
check "the desktop entry is in the menu's folder" test -f "$desktop"
check "the desktop entry is valid" desktop-file-validate "$desktop"
check "the desktop entry starts keystorm" grep -qx "Exec=$name" "$desktop"
check "the desktop entry names the icon" grep -qx "Icon=$name" "$desktop"
for size in 16 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/$name.png
  check "the ${size}-pixel icon in the hicolor theme" \
    bash -c "file -b '$icon' | grep -q 'PNG image data, $size x $size'"
done
metainfo=/usr/share/metainfo/io.github.keystorm.keystorm.metainfo.xml
check "the metainfo is where software centres look" test -f "$metainfo"
check "the metainfo is valid" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches the desktop entry" grep -q ">$name.desktop</launchable>" "$metainfo"
check "man finds the page in section 6" test "$(man -w "$name")" = "/usr/share/man/man6/$name.6.gz"
check "the man page reads" bash -c "MANWIDTH=80 man -P cat $name 2>/dev/null | grep -q 'typing trainer and game'"
check "the copyright file" test -s /usr/share/doc/$name/copyright

apt purge -y "$name"
trap - EXIT
check "dpkg no longer knows the package" bash -c "! dpkg-query -W $name"
left=()
while IFS= read -r path; do
  # Folders the package shared with others (/usr/share/...) stay; its own files and folders go.
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *"$name"* ]]; }; then left+=("$path"); fi
done <<<"$files"
left+=($(find /usr/games /usr/share/applications /usr/share/icons /usr/share/metainfo \
  /usr/share/man /usr/share/doc /var/lib/dpkg/info -name "*$name*" 2>/dev/null))
check "nothing left behind${left:+: ${left[*]}}" test ${#left[@]} -eq 0

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
