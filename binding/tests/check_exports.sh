#!/bin/sh
# The module's dynamic symbol table defines exactly the host-facing entry
# points and the exported data (C++ names mangled), and never getpid.
set -eu
export LC_ALL=C
module="$1"
expected="PRO_MACHINE_TYPE PRO_OS_TYPE _ZN10btkProcess9StdStreamE _ZN8btkEvent11CurrentKindE dont_ever_call_me_000 dont_ever_call_me_k03_000 i_am_282007010_000 theCTState user_initialize_plus user_terminate_plus"
defined=$(readelf --dyn-syms --wide "$module" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $4 != "NOTYPE" {print $8}' | sed 's/@.*//' | sort -u | tr '\n' ' ' | sed 's/ $//')
if [ "$defined" != "$expected" ]; then
  echo "module exports: $defined"
  echo "expected:       $expected"
  exit 1
fi
echo "module exports exactly: $defined"
