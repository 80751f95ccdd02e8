#!/bin/sh
# Checks that every C++ source that scripts/format_files.sh names is laid
# out as clang-format-14 and the tree's .clang-format would lay it out.
# Prints each file that is not and exits 1 if there is any; 2 when the tool
# is missing or the style file cannot be read. Fix with
# scripts/format_tree.sh.
#
#   sh scripts/check_format.sh
#
# CLANG_FORMAT names another binary of the same version.
set -eu
cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$cf" >/dev/null 2>&1; then
  echo "check_format: $cf not found (Debian package clang-format-14)" >&2
  exit 2
fi
# A missing or broken .clang-format would make every file fail: say so
# once instead.
if [ ! -f .clang-format ] || ! "$cf" --style=file --assume-filename=check.cpp --dump-config >/dev/null; then
  echo "check_format: .clang-format cannot be read" >&2
  exit 2
fi
files=$(sh scripts/format_files.sh)
if [ -z "$files" ]; then
  echo "check_format: no C++ source found" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 4)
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
