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
cases='
0|QEV_BUILD_DIR=bld sh "$M" --library lib --text-root lib --scenario mine.scn|assembled: 40 bolt_m10.prt BOLT_M10X40 - in top.asm
0|sh "$M" --build-dir=bld --scenario mine.scn --library lib|module unloaded
1|sh "$M" --build-dir plain/sub|main.sh: cannot write the build folder
2|sh "$M" --build-dir|main.sh: --build-dir needs a folder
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
  exit $failed
} || failed=1
exit $failed
