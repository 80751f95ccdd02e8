#!/bin/sh
# The layer check on scratch trees: a small tree that passes, then that tree
# with one fault added per case, each of which must be refused with the
# expected line. Prints each refusal; exit status 1 if a case is not caught.
set -eu
cd "$(dirname "$0")/../.."
repo=$(pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A tree of four service folders, three layers (base, text, plugin), with
# real headers of the repository in them, and tests of three of them.
make_tree() {
  t=$1
  rm -rf "$t"
  for f in runtime/memory/memmgr/memmgr.h runtime/memory/memmgr/memmgr_internal.h \
    basictk/baselib/srcrtl/btkprintf_engine_internal.h plugin/plugin_app.h; do
    mkdir -p "$t/$(dirname "$f")"
    cp "$repo/$f" "$t/$f"
  done
  mkdir -p "$t/runtime/text" "$t/runtime/memory/xarray" "$t/runtime/memory/tests"
  echo 'qev_uses()' >"$t/runtime/memory/memmgr/CMakeLists.txt"
  echo 'qev_uses(runtime/memory/memmgr)' >"$t/runtime/memory/xarray/CMakeLists.txt"
  echo 'qev_uses(runtime/memory/memmgr)' >"$t/runtime/text/CMakeLists.txt"
  echo 'qev_uses(runtime/memory/memmgr)' >"$t/basictk/baselib/srcrtl/CMakeLists.txt"
  echo 'qev_uses(runtime/text)' >"$t/plugin/CMakeLists.txt"
  printf '#include "runtime/memory/memmgr/memmgr.h"\n' >"$t/runtime/memory/xarray/xarray.cpp"
  printf '#include "runtime/memory/memmgr/memmgr.h"\n#include <vector>\n' >"$t/runtime/text/text.cpp"
  printf '#include "btkprintf_engine_internal.h"\n' >"$t/basictk/baselib/srcrtl/printf.cpp"
  printf '#include "runtime/memory/memmgr/memmgr_internal.h"\n' >"$t/runtime/memory/tests/memmgr_test.cpp"
  printf '#include "runtime/text/text.h"\n' >"$t/plugin/plugin.cpp"
  : >"$t/runtime/text/text.h"
  : >"$t/runtime/memory/xarray/xarray.h"
  mkdir -p "$t/runtime/memory/memmgr/impl"
  : >"$t/runtime/memory/memmgr/impl/pages.h"
  printf '#include "impl/pages.h"\n' >"$t/runtime/memory/memmgr/memmgr.cpp"
  # Test code: a helper of the memory tests, a shared one in tests/support
  # (which may reach internals), the text tests using what text's list
  # reaches, and the plugin tests a folder their own list names.
  mkdir -p "$t/tests/support" "$t/runtime/text/tests" "$t/plugin/tests"
  printf '#include "runtime/memory/memmgr/memmgr_internal.h"\n' >"$t/tests/support/shared.h"
  printf '#include "runtime/memory/memmgr/memmgr.h"\n' >"$t/runtime/memory/tests/memory_helper.h"
  printf '#include "memory_helper.h"\n#include "tests/support/shared.h"\n' >"$t/runtime/memory/tests/xarray_test.cpp"
  printf '#include "runtime/text/text.h"\n#include "runtime/memory/memmgr/memmgr.h"\n#include "tests/support/shared.h"\n' \
    >"$t/runtime/text/tests/text_test.cpp"
  echo 'qev_uses(runtime/memory/xarray)' >"$t/plugin/tests/CMakeLists.txt"
  printf '#include "runtime/memory/xarray/xarray.h"\n#include "plugin/plugin_app.h"\n' >"$t/plugin/tests/plugin_test.cpp"
}

check() { python3 "$repo/scripts/check_layers.py" --root "$1"; }

failed=0
make_tree "$tmp/clean"
if ! out=$(check "$tmp/clean"); then
  echo "check_layers_test: the clean tree is refused:"
  echo "$out"
  failed=1
fi

# file of the fault (a source, a CMakeLists.txt or README.md) | its text |
# a part of the line that must refuse it
cases='
runtime/text/up_angle.cpp|#include <plugin/plugin_app.h>|includes "plugin/plugin_app.h": up from text to plugin
runtime/text/up_dots.cpp|#include "../../plugin/plugin_app.h"|includes "../../plugin/plugin_app.h": up from text to plugin
runtime/memory/xarray/up_deep_dots.cpp|#include "../../../plugin/plugin_app.h"|includes "../../../plugin/plugin_app.h": up from base to plugin
runtime/text/up_inner_dots.cpp|#include "runtime/memory/../../plugin/plugin_app.h"|up from text to plugin
runtime/text/outside.cpp|#include "../../../elsewhere.h"|outside the tree
runtime/text/printf_inside.cpp|#include "basictk/baselib/srcrtl/btkprintf_engine_internal.h"|internal to basictk/baselib/srcrtl
runtime/memory/xarray/xarray_inside.cpp|#include "runtime/memory/memmgr/memmgr_internal.h"|internal to runtime/memory/memmgr
runtime/memory/xarray/impl_inside.cpp|#include "runtime/memory/memmgr/impl/pages.h"|internal to runtime/memory/memmgr
runtime/text/unlisted.cpp|#include "runtime/memory/xarray/xarray.h"|runtime/memory/xarray is not in the qev_uses list of runtime/text
runtime/text/CMakeLists.txt|qev_uses(runtime/memory/memmgr plugin)|qev_uses names plugin: up from text to plugin
runtime/memory/memmgr/CMakeLists.txt|qev_uses(runtime/memory/xarray)|a loop among the qev_uses lists of: runtime/memory/memmgr runtime/memory/xarray
README.md|<!-- check_layers --graph: begin -->stale<!-- check_layers --graph: end -->|README.md: the graph of service folders differs
runtime/memory/trees/trees.cpp|#include "runtime/memory/memmgr/memmgr.h"|runtime/memory/trees: declares no qev_uses list
runtime/text/tests/helper_test.cpp|#include "runtime/memory/tests/memory_helper.h"|includes "runtime/memory/tests/memory_helper.h", a test helper of runtime/memory
runtime/text/tests/sideways_test.cpp|#include "runtime/memory/xarray/xarray.h"|runtime/memory/xarray is not among the folders the tests of runtime/text may use
runtime/memory/tests/up_test.cpp|#include "plugin/plugin_app.h"|plugin is not among the folders the tests of runtime/memory may use
runtime/text/tests/inside_test.cpp|#include "runtime/memory/memmgr/memmgr_internal.h"|internal to runtime/memory/memmgr
plugin/tests/CMakeLists.txt|qev_uses()|runtime/memory/xarray is not among the folders the tests of plugin may use
tests/support/shared.h|#include "runtime/memory/tests/memory_helper.h"|a loop among the includes of the test folders: runtime/memory/tests tests/support
'
printf '%s\n' "$cases" | while IFS='|' read -r file text want; do
  [ -n "$file" ] || continue
  make_tree "$tmp/t"
  mkdir -p "$tmp/t/$(dirname "$file")"
  printf '%s\n' "$text" >"$tmp/t/$file"
  if out=$(check "$tmp/t"); then
    echo "check_layers_test: $file: '$text' passes"
    exit 1
  fi
  if ! printf '%s\n' "$out" | grep -F -q -- "$want"; then
    echo "check_layers_test: $file: '$text' refused, but not with '$want':"
    printf '%s\n' "$out"
    exit 1
  fi
  printf '%s\n' "$out" | grep -F -- "$want"
done || failed=1
exit $failed
