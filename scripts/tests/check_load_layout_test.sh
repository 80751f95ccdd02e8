#!/bin/sh
# The load layout check refuses what the linker passes over in silence: a
# copy of the layout in which one function's section and one object's name
# are changed, as a rename leaves them, must fail and name both lines; the
# layout as it stands must pass. BUILD-DIR is the test command's optimised
# build, whose module link wrote its map.
#
#   sh scripts/tests/check_load_layout_test.sh BUILD-DIR
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: check_load_layout_test.sh BUILD-DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
layout=$repo/plugin/module/load_layout.ld
check() { python3 "$repo/scripts/check_load_layout.py" "$build" "$@"; }

if ! check "$layout" >"$tmp/out" 2>&1; then
  echo "check_load_layout_test: the layout as it stands is refused:"
  cat "$tmp/out"
  exit 1
fi
# The first line naming a function's own section, and the first naming an
# object file, each renamed.
function_line=$(grep -n '^ *\*(\.text\.[A-Za-z_][A-Za-z0-9_]*)$' "$layout" | head -1 | cut -d: -f1)
object_line=$(grep -n '^ *\*[A-Za-z0-9_./]*\.o(' "$layout" | head -1 | cut -d: -f1)
if [ -z "$function_line" ] || [ -z "$object_line" ]; then
  echo "check_load_layout_test: the layout has no function line or no object line to rename"
  exit 1
fi
sed -e "${function_line}s/)\$/_renamed)/" -e "${object_line}s/\.o(/_renamed.o(/" "$layout" >"$tmp/renamed.ld"
status=0
check "$tmp/renamed.ld" >"$tmp/out" 2>&1 || status=$?
failed=0
if [ "$status" -ne 1 ]; then
  echo "check_load_layout_test: a renamed function and object gave exit status $status, not 1"
  failed=1
fi
for line in "$function_line" "$object_line"; do
  if ! grep -q ":$line: matches no input section" "$tmp/out"; then
    echo "check_load_layout_test: line $line, renamed, is not named"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || cat "$tmp/out"
exit "$failed"
