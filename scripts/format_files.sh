#!/bin/sh
# Names, one a line and relative to the top of the tree, the C and C++ sources
# that scripts/check_format.sh checks and scripts/format_tree.sh formats:
# every tracked *.cpp, *.c and *.h (outside a git work tree, every one found
# outside build/), less the files kept as written below.
set -eu
cd "$(dirname "$0")/.."

# Kept as written, one path a line: tables whose layout carries meaning.
# btkpow10.cpp: ten powers a row, one row per decade of exponents;
# clang-format would refill the rows fourteen to a line.
kept='basictk/baselib/srcrtl/btkpow10.cpp'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -- '*.cpp' '*.c' '*.h'
else
  find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' \) -print |
    sed 's|^\./||' | LC_ALL=C sort
fi | { grep -vxF "$kept" || test $? -eq 1; }
