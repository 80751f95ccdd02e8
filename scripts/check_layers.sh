#!/bin/sh
# Refuses an include or a link that the layers and the services' qev_uses
# lists do not allow (README.md, "Layers"; the rules are in check_layers.py).
#
#   sh scripts/check_layers.sh [build-dir]      check the tree
#   sh scripts/check_layers.sh --propose [--write]
#                                               print each service folder's
#                                               list as its includes need it
#                                               (--write: into its CMakeLists)
#   sh scripts/check_layers.sh --graph [--write]
#                                               print the service folders by
#                                               layer (--write: into README.md)
#
# With a configured build directory, the links between its targets (from
# `cmake --graphviz`) are checked too. Prints each offending include, list
# or link; exit status 1 if any.
set -eu
usage() {
  { echo "usage:"; sed -n '/^#   sh/,/^#$/p' "$0" | sed 's/^#//'; } >&2
  exit 2
}
case "${1:-}" in
--propose | --graph)
  cd "$(dirname "$0")/.."
  exec python3 scripts/check_layers.py "$@"
  ;;
-*) usage ;;
esac
[ $# -le 1 ] || usage
# The build directory is named from where the caller stands.
build=""
if [ $# -eq 1 ] && ! build=$(cd "$1" 2>/dev/null && pwd); then
  echo "check_layers: $1: no such build directory" >&2
  exit 2
fi
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "from<TAB>to<TAB>shape of to" for every link between targets.
: >"$tmp/links"
if [ -n "$build" ]; then
  mkdir "$tmp/dot"
  if ! cmake --graphviz="$tmp/dot/targets.dot" "$build" >"$tmp/cmake.log" 2>&1 || [ ! -f "$tmp/dot/targets.dot" ]; then
    tail -n 20 "$tmp/cmake.log" >&2
    echo "check_layers: cannot read the targets of $build" >&2
    exit 1
  fi
  awk '
    /^ *"node[0-9]+" \[ label = "/ { id = $1; l = $0; sub(/.*label = "/, "", l); sub(/".*/, "", l)
                     s = $0; sub(/.*shape = /, "", s); sub(/[ \]].*/, "", s); name[id] = l; shape[id] = s }
    / -> / && ($1 in name) { to = $3; if ((to in name) && name[$1] != name[to]) print name[$1] "\t" name[to] "\t" shape[to] }
  ' "$tmp/dot/targets.dot" >"$tmp/links"
fi
python3 scripts/check_layers.py --links "$tmp/links"
