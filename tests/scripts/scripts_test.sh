#!/usr/bin/env bash
# The shell scripts' shared part (scripts/builder): each script refuses words it does not take
# with its usage line and status 2, before it installs or builds anything; the version is
# project()'s; and a second build of a prefix waits for the first and takes its prefix.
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

# Two builds of one prefix at once: the second waits for the first, then finds the prefix built
# for its versions and builds nothing; other versions build it again.
prefix=$scratch/prefix
build() {
  echo start >>"$scratch/builds"
  sleep 1
  mkdir -p "$prefix"
  echo end >>"$scratch/builds"
}
ensure_prefix "$prefix" "one"$'\n' build >"$scratch/first.log" &
first=$!
sleep 0.3
ensure_prefix "$prefix" "one"$'\n' build >"$scratch/second.log"
wait "$first"
[ "$(cat "$scratch/builds")" = $'start\nend' ] ||
  fail "two builds at once gave: $(tr '\n' ' ' <"$scratch/builds")"
grep -q "Waiting for another build" "$scratch/second.log" ||
  fail "the second build did not say it waits: $(cat "$scratch/second.log")"
ensure_prefix "$prefix" "two"$'\n' build >/dev/null
[ "$(grep -c start "$scratch/builds")" = 2 ] || fail "other versions did not build it again"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "scripts: all checks passed"
