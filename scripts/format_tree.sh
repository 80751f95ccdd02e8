#!/bin/sh
# Formats in place, with clang-format-14 and the tree's .clang-format,
# every C++ source that scripts/format_files.sh names; afterwards
# scripts/check_format.sh passes.
#
#   sh scripts/format_tree.sh
#
# CLANG_FORMAT names another binary of the same version.
set -eu
cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$cf" >/dev/null 2>&1; then
  echo "format_tree: $cf not found (Debian package clang-format-14)" >&2
  exit 2
fi
files=$(sh scripts/format_files.sh)
jobs=$(nproc 2>/dev/null || echo 4)
printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 -n 20 -P "$jobs" "$cf" -i --style=file
