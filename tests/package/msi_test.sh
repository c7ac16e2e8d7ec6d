#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix of its own: its tables read with msiinfo;
# then installed silently, with its Start menu shortcut read through the Windows shell, the game
# the shortcut starts shown on Xvfb (the wine end-to-end title test, run on the installed
# keystorm.exe) and its entry in the installed apps; then a package one version newer installed
# over it, the older one refused, and the program removed with nothing left behind.
#
#   msi_test.sh MSI NEWER_MSI ZIP VERSION ICON E2E_WINE_TEST SHORTCUT_TARGET_EXE WINEPREFIX
#               [WINE_TESTS_PREFIX]
#
# MSI and ZIP are what scripts/windows made; NEWER_MSI the same files as a package of the next
# version (scripts/windows msi); VERSION the program's; ICON the icon file the package should
# carry. The wine prefix is made on the first run and kept: a copy of the other wine tests'
# prefix where there is one (wineboot takes some 20 s), else made by wineboot. A run that finds
# anything of KEYSTORM in it (one that was killed half way) makes it afresh.
set -euo pipefail

msi=$(realpath "$1")
newer_msi=$(realpath "$2")
zip=$(realpath "$3")
version=$4
icon=$(realpath "$5")
e2e=$(realpath "$6")
shortcut_reader=$(realpath "$7")
WINEPREFIX=$(realpath -m "$8")
export WINEPREFIX
seed=${9:-}
# wine makes no menu entries on this machine for what it installs, and starts no D-Bus daemon.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY

scratch=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...; a failing command's last lines are shown
  local what=$1
  shift
  if "$@" >"$scratch/output" 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what ($*)"
    tail -n 30 "$scratch/output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

# --- The package's tables --------------------------------------------------------------------
property() {  # property MSI NAME; msiinfo writes Windows' line ends
  msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}
summary=$(msiinfo suminfo "$msi")
check "the package is for 64-bit Windows" grep -qx 'Template: x64;1033' <<<"$summary"
# The word count's bit 8 (msiinfo calls it Source): no elevation. A per-user package sets it; it
# is what spares the player the administrator's prompt.
word_count=$(sed -n 's/^Source: \([0-9]*\) .*/\1/p' <<<"$summary")
check "the package asks for no administrator" test $((${word_count:-0} & 8)) -eq 8
check "the package installs per user (no ALLUSERS)" test -z "$(property "$msi" ALLUSERS)"
check "the package's version is the program's, $version" \
  test "$(property "$msi" ProductVersion)" = "$version"
# From the table: under wine an advertised shortcut (one that names the feature, which Windows
# Installer checks before every start) reads just like one that names the file.
shortcut_row=$(msiinfo export "$msi" Shortcut | tr -d '\r' |
  awk -F '\t' '$3 == "KEYSTORM" { print $2, $5 }')
check "the shortcut is in the Start menu and names keystorm.exe (not advertised)" \
  test "$shortcut_row" = 'ProgramMenuFolder [#keystorm.exe]'
check "the newer package shares the upgrade code" \
  test "$(property "$newer_msi" UpgradeCode)" = "$(property "$msi" UpgradeCode)"
unzip -q "$zip" -d "$scratch/zip"
msiextract -C "$scratch/msi" "$msi" >/dev/null
check "the package holds the zip's files, byte for byte" \
  diff -r "$scratch/zip/keystorm" "$scratch/msi/Programs/KEYSTORM"

# --- A clean prefix --------------------------------------------------------------------------
wineserver -k 2>/dev/null || true
keystorm_in() {  # keystorm_in PREFIX: anything named KEYSTORM in its registry or its files
  [ -e "$1/system.reg" ] && { grep -qil keystorm "$1"/*.reg ||
    [ -n "$(find "$1/drive_c" -iname '*keystorm*' -print -quit)" ]; }
}
if keystorm_in "$WINEPREFIX"; then
  echo "KEYSTORM is left in $WINEPREFIX from an earlier run: making the prefix afresh"
  rm -rf "$WINEPREFIX"
fi
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  if [ -n "$seed" ] && [ -e "$seed/system.reg" ] && ! keystorm_in "$seed"; then
    cp -a "$seed" "$WINEPREFIX"
  else
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
fi
wineserver -p  # one server for the many short wine commands below
wine_() { timeout 120 wine "$@" 2>/dev/null | tr -d '\r'; }

# Windows paths (C:\...) and where they are in the prefix; a file of this machine as wine's Z:
# drive shows it.
unix_path() {
  local path=${1#[Cc]:}
  printf '%s\n' "$WINEPREFIX/drive_c${path//\\//}"
}
windows_path() { printf 'Z:%s\n' "${1//\//\\}"; }
# The folders a per-user package installs into, as Windows names them for this user.
IFS='*' read -r local_app_data app_data < <(wine_ cmd /c 'echo %LOCALAPPDATA%*%APPDATA%')
folder_win="$local_app_data\\Programs\\KEYSTORM"
folder=$(unix_path "$folder_win")
shortcut_win="$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\KEYSTORM.lnk"
shortcut=$(unix_path "$shortcut_win")

# Every file and folder of the prefix but the temporary ones and Windows Installer's own folders,
# which the first install of any package makes (its copies of packages and icons).
files_in_prefix() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -print | LC_ALL=C sort |
    grep -v -x -e './windows/Installer' -e './users/[^/]*/AppData/Roaming/Microsoft/Installer')
}
files_in_prefix >"$scratch/before"

# The installed apps: every uninstall entry named KEYSTORM, per user or per machine (wine keeps
# a per-user product's in HKLM; Windows in HKCU), 64- or 32-bit.
entries() {
  local key='Microsoft\Windows\CurrentVersion\Uninstall' roots
  roots=("HKCU\\Software\\$key" "HKLM\\Software\\$key" "HKLM\\Software\\Wow6432Node\\$key")
  # One cmd for the three: each wine command started from here costs about half a second.
  wine_ cmd /c "reg query ${roots[0]} /s & reg query ${roots[1]} /s & reg query ${roots[2]} /s" |
    awk -F '    ' '/^HKEY_/ { key = $0 } $2 == "DisplayName" && $4 == "KEYSTORM" { print key }' ||
    true  # a root that does not exist fails its query
}
value() {  # value "$(wine_ reg query KEY)" NAME
  awk -F '    ' -v name="$2" '$2 == name { print $4 }' <<<"$1"
}
# A product code as Windows Installer's own keys spell it: each group's digits reversed, the last
# two groups' byte by byte.
packed() {
  local guid=${1//[\{\}-]/} out i
  out=$(rev <<<"${guid:0:8}")$(rev <<<"${guid:8:4}")$(rev <<<"${guid:12:4}")
  for ((i = 16; i < 32; i += 2)); do out+=${guid:i+1:1}${guid:i:1}; done
  printf '%s\n' "$out"
}
# What an install leaves, for a package of VERSION: the zip's files in KEYSTORM's folder, the
# Start menu shortcut, one entry in the installed apps. Sets product (the installed product code)
# and target (the file the shortcut starts).
installed_as() {
  local wanted=$1 link icon_file list entry reg products registered
  check "KEYSTORM's folder in the user's Programs holds the zip's files" \
    diff -r "$scratch/zip/keystorm" "$folder"
  check "the Start menu has the shortcut KEYSTORM" test -f "$shortcut"
  link=$(wine_ "$shortcut_reader" "$shortcut_win" || true)
  target=$(sed -n 's/^target: //p' <<<"$link")
  check "the shortcut starts the installed keystorm.exe" \
    test "$target" = "$folder_win\\keystorm.exe"
  check "the shortcut starts it in its folder" grep -qxF "folder: $folder_win\\" <<<"$link"
  icon_file=$(sed -n 's/^icon: \(.*\),0$/\1/p' <<<"$link")
  check "the shortcut shows the program's icon" cmp "$icon" "$(unix_path "${icon_file:-none}")"

  list=$(entries)
  check "one entry in the installed apps${list:+: $list}" test "$(grep -c . <<<"$list")" -eq 1
  entry=$(head -n 1 <<<"$list")
  product=${entry##*\\}
  reg=$(wine_ reg query "$entry" || true)
  check "the entry is named KEYSTORM" test "$(value "$reg" DisplayName)" = KEYSTORM
  check "the entry's version is $wanted" test "$(value "$reg" DisplayVersion)" = "$wanted"
  check "the entry names the publisher" test "$(value "$reg" Publisher)" = "KEYSTORM developers"
  check "the entry offers no Modify" test "$(value "$reg" NoModify)" = 0x1
  check "the entry offers no Repair" test "$(value "$reg" NoRepair)" = 0x1
  # The installed apps show the icon Windows Installer registered with the product.
  products='HKCU\Software\Microsoft\Installer\Products'
  registered=$(wine_ reg query "$products\\$(packed "$product")" || true)
  icon_file=$(value "$registered" ProductIcon)
  check "the entry shows the program's icon" cmp "$icon" "$(unix_path "${icon_file:-none}")"
}
install() {  # install MSI: msiexec's status
  local status=0
  wine_ msiexec /i "$(windows_path "$1")" /qn >/dev/null || status=$?
  printf '%s\n' "$status"
}

# --- Installed, started, upgraded, refused, removed --------------------------------------------
started=$(date +%s)
check "a silent install ends with status 0" test "$(install "$msi")" -eq 0
product= target=
installed_as "$version"
first_product=$product

# The game as the shortcut starts it. wine's start /wait returns at once for a shortcut, without
# the program's status, so the harness starts the shortcut's target; run-wine ends this wine
# server first.
check "the installed game shows its title and menu as on Linux and ends with status 0" \
  env KEYSTORM_E2E_WINDOWS_EXE="$(unix_path "${target:-none}")" \
  KEYSTORM_E2E_WINEPREFIX="$WINEPREFIX" \
  "$e2e" --gtest_filter='WindowsBuild.TitleAndMenuAsOnLinuxAndClosingEndsWithStatusZero'
wineserver -p

newer_version=$(property "$newer_msi" ProductVersion)
check "the package of $newer_version installs over it with status 0" \
  test "$(install "$newer_msi")" -eq 0
installed_as "$newer_version"
check "the package of $newer_version replaced the product of $version" \
  test "$product" != "$first_product"

# Refused with Windows Installer's 1603, which wine's exit status gives modulo 256.
check "the package of $version is refused over $newer_version (1603)" \
  test "$(install "$msi")" -eq $((1603 % 256))
installed_as "$newer_version"

status=0
wine_ msiexec /x "$product" /qn >/dev/null || status=$?
check "the uninstall ends with status 0" test "$status" -eq 0
check "no entry in the installed apps" test -z "$(entries)"
check "no KEYSTORM folder" test ! -e "$folder"
check "no shortcut" test ! -e "$shortcut"
files_in_prefix >"$scratch/after"
left=$(diff "$scratch/before" "$scratch/after" | sed -n 's/^> //p' | tr '\n' ' ' || true)
check "no file or folder left in the prefix${left:+: $left}" test -z "$left"
wineserver -k
wineserver -w  # the registry is on disk once the server has ended
left=$(grep -il -e keystorm -e "$(packed "$(property "$msi" UpgradeCode)")" \
  -e "${first_product//[\{\}]/}" -e "$(packed "$first_product")" \
  -e "${product//[\{\}]/}" -e "$(packed "$product")" "$WINEPREFIX"/*.reg || true)
check "nothing of KEYSTORM left in the registry${left:+: $left}" test -z "$left"
echo "install, game, upgrade, refused downgrade and uninstall: $(($(date +%s) - started)) s"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
