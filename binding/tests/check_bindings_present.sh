#!/bin/sh
# Every row of the binding tables is a function defined in the module (its
# symbol table, hidden symbols included): the module holds every binding,
# whether or not anything in it calls the binding.
set -eu
export LC_ALL=C
module="$1"
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The first word of every row; '#' starts a comment.
sed 's/#.*//' "$@" | awk 'NF { print $1 }' | sort >"$tmp/rows"
nm --defined-only "$module" | awk '$2 == "T" || $2 == "t" { print $3 }' | sort -u >"$tmp/defined"
missing=$(comm -23 "$tmp/rows" "$tmp/defined")
if [ -n "$missing" ]; then
  echo "bindings not defined in $module:"
  echo "$missing"
  exit 1
fi
echo "all $(wc -l <"$tmp/rows") bindings are defined in $module"
