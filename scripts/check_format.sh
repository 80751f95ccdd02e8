#!/bin/sh
# Checks that every C++ source that scripts/format_files.sh names is laid
# out as clang-format-14 and the tree's .clang-format would lay it out.
# Prints each file that is not and exits 1 if there is any; 2 when the tool
# is missing or the style file cannot be read. Fix with
# scripts/format_tree.sh, which runs this script with --fix: every such
# source formatted in place instead.
#
#   sh scripts/check_format.sh [--fix]
#
# CLANG_FORMAT names another binary of the same version.
set -eu
cd "$(dirname "$0")/.."
me=check_format
fix=false
if [ "${1-}" = --fix ]; then
  me=format_tree
  fix=true
fi
cf=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$cf" >/dev/null 2>&1; then
  echo "$me: $cf not found (Debian package clang-format-14)" >&2
  exit 2
fi
# A missing or broken .clang-format would make every file fail: say so
# once instead.
if [ ! -f .clang-format ] || ! "$cf" --style=file --assume-filename=check.cpp --dump-config >/dev/null; then
  echo "$me: .clang-format cannot be read" >&2
  exit 2
fi
files=$(sh scripts/format_files.sh)
if [ -z "$files" ]; then
  echo "$me: no C++ source found" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 4)
if $fix; then
  printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 -n 20 -P "$jobs" "$cf" -i --style=file
  exit 0
fi
# Twenty files to a run and a run per core; a run that fails goes over
# its files one by one to name the ones at fault.
# shellcheck disable=SC2016  # the inner script expands its own "$0" and "$@"
bad=$(printf '%s\n' "$files" | tr '\n' '\0' |
  xargs -0 -n 20 -P "$jobs" sh -c '
    "$0" --dry-run --Werror "$@" >/dev/null 2>&1 && exit 0
    for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done
  ' "$cf" | LC_ALL=C sort)
if [ -n "$bad" ]; then
  echo "check_format: not formatted (sh scripts/format_tree.sh formats them):" >&2
  printf '%s\n' "$bad"
  exit 1
fi
echo "check_format: $(printf '%s\n' "$files" | wc -l | tr -d ' ') files formatted"
