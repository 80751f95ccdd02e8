#!/bin/sh
# The scripts as a user calls them: main.sh from another folder with paths
# relative to it, and the refusals of main.sh, fuzz.sh and check_layers.sh
# when they are called wrongly. BUILD-DIR is a build of the module and the
# host that main.sh can use as it is (the test command's optimised build).
# Prints each failing case; exit status 1 if any.
#
#   sh scripts/tests/script_args_test.sh BUILD-DIR
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: script_args_test.sh BUILD-DIR}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The caller's folder: a scenario of its own, the sample library and the
# build under names of its own, and a file where a folder is expected.
cp "$repo/samples/scenarios/insert_bolt.scn" "$tmp/mine.scn"
ln -s "$repo/samples" "$tmp/lib"
ln -s "$build" "$tmp/bld"
: >"$tmp/plain"
printf 'open top.asm\nlength 5\000 mm\n' >"$tmp/nul.scn"
export M="$repo/scripts/main.sh" F="$repo/scripts/fuzz.sh" C="$repo/scripts/check_layers.sh"

failed=0
# The main job from the checkout, as the reference for the same scenario
# named from elsewhere.
if ! (cd "$repo" && sh "$M" --build-dir "$build") >"$tmp/reference" 2>&1; then
  echo "script_args_test: the main job fails from the checkout:"
  cat "$tmp/reference"
  exit 1
fi
if ! (cd "$tmp" && sh "$M" --build-dir bld --scenario mine.scn) >"$tmp/out" 2>&1 ||
  ! cmp -s "$tmp/reference" "$tmp/out"; then
  echo "script_args_test: a relative scenario from another folder does not print what the main job prints:"
  diff "$tmp/reference" "$tmp/out" || true
  failed=1
fi

# exit status | command, run in the caller's folder | a text its output holds
# (the folder fz is never made: what is refused there is refused unbuilt)
cases='
0|QEV_BUILD_DIR=bld sh "$M" --library lib --text-root lib --scenario mine.scn|assembled: 40 bolt_m10.prt BOLT_M10X40 - in top.asm
0|sh "$M" --build-dir=bld --scenario mine.scn --library lib|module unloaded
0|sh "$M" --build-dir=bld --scenario=mine.scn --library=lib --language=0|assembled: 40 bolt_m10.prt BOLT_M10X40 - in top.asm
0|sh "$M" --build-dir fz --help|usage: sh scripts/main.sh [--build-dir DIR] [zozhost options...]
0|sh "$M" --build-dir fz --help|zozhost'"'"'s own --help (every option, the exit statuses, the scenario steps)
0|sh "$M" --help --build-dir bld|Exit status: 0 for a clean run
1|sh "$M" --build-dir plain/sub|main.sh: cannot write the build folder
1|sh "$M" --build-dir bld >/dev/full|zozhost: write error: No space left on device
2|sh "$M" --build-dir|main.sh: --build-dir needs a folder
2|sh "$M" --build-dir plain|main.sh: --build-dir '"$tmp"'/plain: not a folder
2|sh "$M" --build-dir fz --bogus|main.sh: --bogus: unknown option
2|sh "$M" --build-dir fz --bogus|usage: sh scripts/main.sh
2|sh "$M" --build-dir fz mine.scn|main.sh: "mine.scn": unexpected argument (every value follows its option)
2|sh "$M" --build-dir fz --legacy=1|main.sh: --legacy=1: --legacy takes no value
2|sh "$M" --build-dir fz --library lib --scenario|main.sh: --scenario needs a value
2|sh "$M" --build-dir bld --module none.so|zozhost: --module '"$tmp"'/none.so: no such file
2|sh "$M" --build-dir bld --scenario=nul.scn|zozhost: '"$tmp"'/nul.scn: line 2: NUL byte
2|sh "$F" abc build/fuzz printf|fuzz: '"'abc'"' is not a time
2|sh "$F" 0 fz printf|fuzz: '"'0'"' is not a time
2|sh "$F" 3 fz prinf|fuzz: no target '"'prinf'"'; the targets are:
2|sh "$C" --bogus|usage:
2|sh "$C" build/test extra|usage:
'
printf '%s\n' "$cases" | {
  while IFS='|' read -r want command text; do
    [ -n "$want" ] || continue
    status=0
    (cd "$tmp" && eval "$command") >"$tmp/out" 2>&1 || status=$?
    if [ "$status" -ne "$want" ] || ! grep -F -q -- "$text" "$tmp/out"; then
      echo "script_args_test: $command: exit $status (want $want), output without '$text':"
      head -n 20 "$tmp/out"
      failed=1
    elif grep -q "the build failed" "$tmp/out"; then
      echo "script_args_test: $command: reports a failed build:"
      head -n 20 "$tmp/out"
      failed=1
    fi
  done
  # Refused arguments build nothing.
  if [ -e "$tmp/fz" ] || [ -e "$tmp/plain/sub" ]; then
    echo "script_args_test: a refused call made a build folder"
    failed=1
  fi
  # A user who may not write the checkout runs its up-to-date build. The
  # build folder's lock is taken for reading.
  if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    if ! runuser -u nobody -- test -r "$repo/samples/top.asm" -a -x "$build/emu/host/zozhost"; then
      echo "script_args_test: skipped the run as another user: nobody cannot reach $repo or $build"
    elif ! (cd / && runuser -u nobody -- sh "$M" --build-dir "$build") >"$tmp/out" 2>&1 ||
      ! grep -q "module unloaded" "$tmp/out"; then
      echo "script_args_test: a user who may not write the build cannot run it:"
      head -n 20 "$tmp/out"
      failed=1
    fi
  fi
  exit $failed
} || failed=1
exit $failed
