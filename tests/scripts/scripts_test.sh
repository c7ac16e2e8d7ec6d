#!/usr/bin/env bash
# The shell scripts' shared parts (scripts/common, scripts/builder): each script refuses words it
# does not take with its usage line and status 2, before it installs or builds anything; the
# version is project()'s; a second build of a prefix waits for the first and takes its prefix; a
# rebuild and a use of a prefix wait for each other; a failed rebuild keeps the old prefix; and a
# change of the recipe rebuilds it, where the same recipe does not.
#   scripts_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Each script with words it does not take: status 2, and its usage line.
while read -r script words; do
  read -ra args <<<"$words"
  status=0
  said=$(bash "$source_dir/$script" "${args[@]}" 2>&1 >/dev/null) || status=$?
  if [ "$status" != 2 ] || [[ "$said" != "usage: $script"* ]]; then
    fail "$script $words: status $status, said: $said"
  fi
done <<'CASES'
scripts/setup        test extra
scripts/setup        nonsense
scripts/run          now
scripts/test         --fast
scripts/test-web     chromium
scripts/test-windows wine
scripts/package      deb
scripts/linux-sdl    rebuild
scripts/architecture svg
scripts/windows      exe
scripts/windows      prefix now
scripts/windows      msi 1.0.1
scripts/web          --serve 8000 extra
scripts/web          zip
bench/run            --windows --web build/a build/b
bench/run            --soak --latency
bench/run            title game
bench/run            --fast
CASES

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$source_dir/scripts/builder"
builder_start scripts/test

# The version, as project() gives it.
expected=$(sed -n 's/^project(keystorm VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=$(project_version)
[ -n "$version" ] && [ "$version" = "$expected" ] ||
  fail "project_version gave \"$version\", not \"$expected\""

# wait_for FILE TEXT: waits until FILE holds a line TEXT; a failure, saying so, after 30 s.
wait_for() {
  local tries=0
  until grep -qx "$2" "$1" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      fail "waited 30 s in vain for \"$2\" in $(basename "$1")"
      return 1
    fi
    sleep 0.05
  done
}
# events: the lines of the file events, on one line.
events() { tr '\n' ' ' <"$scratch/events" | sed 's/ $//'; }

# Two builds of one prefix at once: the second waits for the first, then finds the prefix built
# for its versions and builds nothing; other versions build it again.
prefix=$scratch/prefix
build() {
  echo start >>"$scratch/builds"
  wait_for "$scratch/go" go
  mkdir -p "$install_dir"
  echo end >>"$scratch/builds"
}
ensure_prefix "$prefix" "one"$'\n' build >"$scratch/first.log" 2>&1 &
first=$!
wait_for "$scratch/builds" start
ensure_prefix "$prefix" "one"$'\n' build >"$scratch/second.log" 2>&1 &
second=$!
wait_for "$scratch/second.log" "== Waiting for another build or use of $prefix to end"
echo go >"$scratch/go"
wait "$first" "$second"
[ "$(cat "$scratch/builds")" = $'start\nend' ] ||
  fail "two builds at once gave: $(tr '\n' ' ' <"$scratch/builds")"
grep -q "Waiting for another build" "$scratch/second.log" ||
  fail "the second build did not say it waits: $(cat "$scratch/second.log")"
(ensure_prefix "$prefix" "two"$'\n' build >/dev/null 2>&1)
[ "$(grep -c start "$scratch/builds")" = 2 ] || fail "other versions did not build it again"

# A rebuild and a use of the prefix, each started while the other holds it: the second waits for
# the first to end, whichever it is.
use() {
  use_prefix "$prefix"
  echo "use $(cat "$prefix/file")" >>"$scratch/events"
  wait_for "$scratch/go" go
  echo "use ends" >>"$scratch/events"
}
rebuild() {
  echo "rebuild $1" >>"$scratch/events"
  wait_for "$scratch/go" go
  echo "$1" >"$install_dir/file"
  echo "rebuild ends" >>"$scratch/events"
}
rebuild_one() { rebuild one; }
rebuild_two() { rebuild two; }
(ensure_prefix "$prefix" one rebuild_one >/dev/null 2>&1) </dev/null &
echo go >"$scratch/go"
wait $!
for first in use rebuild; do
  rm -f "$scratch/go" "$scratch/events" "$scratch/waits.log"
  if [ "$first" = use ]; then
    (use) &
    wait_for "$scratch/events" "use one"
    (ensure_prefix "$prefix" two rebuild_two) >"$scratch/waits.log" 2>&1 &
    expected="use one/use ends/rebuild two/rebuild ends"
  else
    (ensure_prefix "$prefix" one rebuild_one) >/dev/null 2>&1 &
    wait_for "$scratch/events" "rebuild one"
    (use) 2>"$scratch/waits.log" &
    expected="rebuild one/rebuild ends/use one/use ends"
  fi
  wait_for "$scratch/waits.log" "== Waiting for another build or use of $prefix to end"
  echo go >"$scratch/go"
  wait
  [ "$(events)" = "${expected//\// }" ] || fail "$first first, then the other: $(events)"
done

# A failed rebuild leaves the prefix it would have replaced, and no half-built folder: a build
# that returns a failure, one that ends the script as a failed stage does, and one whose step fails
# under set -e.
for end in "return 1" "exit 1" "false"; do
  eval "failing() { echo half >\"\$install_dir/file\"; $end; echo whole >\"\$install_dir/file\"; }"
  # As a script runs it: under set -e, outside a condition, which would set set -e aside.
  set +e
  (
    set -e
    ensure_prefix "$prefix" three failing >/dev/null 2>&1
  )
  status=$?
  set -e
  [ "$status" != 0 ] || fail "a failed rebuild ($end) ended with status 0"
  [ "$(cat "$prefix/file" 2>/dev/null)" = one ] && [ "$(cat "$prefix/key")" = one ] ||
    fail "a failed rebuild ($end) did not leave the old prefix: $(ls "$prefix" 2>&1)"
  [ ! -e "$prefix.new" ] || fail "a failed rebuild ($end) left $prefix.new"
  rm -rf "$prefix.new"
done

# A script that holds the prefix for its use runs one that must rebuild it (scripts/test runs
# scripts/package, which runs scripts/linux-sdl): the rebuild converts the lock the first one
# holds, rather than waiting for it to end.
rm -f "$scratch/events"
echo go >"$scratch/go"
(
  use_prefix "$prefix"
  scratch=$scratch prefix=$prefix bash -c "set -euo pipefail
    source '$source_dir/scripts/builder'
    builder_start scripts/test
    $(declare -f fail wait_for rebuild rebuild_two)
    ensure_prefix \"\$prefix\" two rebuild_two" >/dev/null 2>&1
  echo "outer ends" >>"$scratch/events"
) &
outer=$!
if wait_for "$scratch/events" "outer ends"; then
  wait "$outer"
  [ "$(cat "$prefix/file")" = two ] || fail "the nested rebuild left: $(cat "$prefix/file")"
else
  kill "$outer"
fi

# The key holds the recipe: the build function, the functions it calls and the arrays they use.
# A change to any of them rebuilds the prefix; the same recipe again builds nothing.
flags=(-DA=ON)
helper() { echo "${flags[@]}" >"$install_dir/file"; }
recipe() {
  helper
  echo built >>"$scratch/recipe-builds"
}
ensure_recipe() { (ensure_prefix "$prefix" "$(prefix_key "v 1"$'\n' -- recipe)" recipe >/dev/null); }
ensure_recipe
while IFS='|' read -r change expected; do
  eval "$change"
  rm -f "$scratch/recipe-builds"
  ensure_recipe
  built=$(cat "$scratch/recipe-builds" 2>/dev/null || true)
  [ "$built" = "$expected" ] || fail "after $change: built \"$built\", not \"$expected\""
done <<'CASES'
true|
flags=(-DA=OFF)|built
helper() { echo "${flags[@]}" changed >"$install_dir/file"; }|built
recipe() { helper; echo built >>"$scratch/recipe-builds"; true; }|built
true|
CASES
[ "$(cat "$prefix/file")" = "-DA=OFF changed" ] || fail "the prefix holds: $(cat "$prefix/file")"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "scripts: all checks passed"
